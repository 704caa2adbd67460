/*
 * Wraps one Tcl interpreter with Tk loaded and runs every command through Tcl_EvalObjv, so each
 * argument stays one object and is never parsed as script. C++ callbacks become Tcl commands named
 * under ::merido; each holds a heap Closure that dispatch runs and free_closure frees. Commands
 * and variables are recorded in owned_ under a widget path, and a StructureNotify handler on that
 * widget calls release on DestroyNotify. bindings_ tracks the command behind each (tag, sequence),
 * so rebinding deletes the old one. Errors escaping event handlers reach background_sink_ through
 * the bgerror handler set up in the constructor.
 */
#include "tk/interp.h"

#include <tk.h>

#include <algorithm>
#include <iostream>
#include <utility>

namespace merido::tk {

// Client data of one command made by command() or after(); self lets free_closure adjust
// live_commands_.
struct Interp::Closure {
    Interp* self;
    std::string name;
    Callback fn;
    // A callback may destroy its own widget (a button that switches screens), which deletes
    // this command while it runs; the closure then outlives the call and is freed after it.
    int active = 0;
    // Set by free_closure when Tcl deletes the command while dispatch is still inside it; dispatch
    // then frees the closure once the last call returns.
    bool orphaned = false;
};

// Client data of a widget's structure handler, owned by Owned::tag, so it lives exactly as long as
// the owned_ entry.
struct Interp::OwnerTag {
    Interp* interp;
    std::string path;
};

Interp::Interp() {
    // The static's initialiser calls Tcl_FindExecutable once per process, however many Interps are
    // made.
    static const bool found = (Tcl_FindExecutable(nullptr), true);
    (void)found;
    interp_ = Tcl_CreateInterp();
    if (Tcl_Init(interp_) != TCL_OK || Tk_Init(interp_) != TCL_OK) {
        // Copied before deletion, because the result string belongs to the interpreter.
        std::string message = Tcl_GetStringResult(interp_);
        Tcl_DeleteInterp(interp_);
        interp_ = nullptr;
        throw TclError(message);
    }
    Tcl_CreateNamespace(interp_, "::merido", nullptr, nullptr);
    background_sink_ = [](const std::string& text) { std::cerr << text << std::endl; };
    // Owned by "." so it lasts the whole run. Tcl passes the message and an options dict; when the
    // dict holds -errorinfo, that fuller trace replaces the message.
    auto handler = command(".", [this](const CallbackArgs& args) {
        std::string text = args.empty() ? std::string("Fehler") : args[0];
        if (args.size() > 1) {
            Obj options = to_tcl(args[1]);
            Obj key = to_tcl("-errorinfo");
            Tcl_Obj* info = nullptr;
            if (Tcl_DictObjGet(interp_, options.get(), key.get(), &info) == TCL_OK && info)
                text = from_tcl(info);
        }
        background_sink_(text);
    });
    call({"interp", "bgerror", "", handler});
}

Interp::~Interp() {
    if (!interp_) return;
    // Destroys every widget while the interpreter still exists, but only if Tk still has a main
    // window.
    if (Tk_MainWindow(interp_)) {
        Obj destroy = to_tcl("destroy");
        Obj root = to_tcl(".");
        Tcl_Obj* objv[] = {destroy.get(), root.get()};
        Tcl_EvalObjv(interp_, 2, objv, TCL_EVAL_GLOBAL);
    }
    Tcl_DeleteInterp(interp_);
    // Deleting the interpreter deletes the remaining commands through free_closure; the tags are
    // freed only afterwards.
    owned_.clear();
}

void Interp::throw_error() {
    std::string message = from_tcl(Tcl_GetObjResult(interp_));
    // Clears the result so the message does not linger into the next call.
    Tcl_ResetResult(interp_);
    throw TclError(message);
}

Obj Interp::call_obj(const Args& args) {
    std::vector<Tcl_Obj*> objv;
    objv.reserve(args.size());
    for (const auto& a : args) objv.push_back(a.get());
    // TCL_EVAL_GLOBAL runs the command at global level, whatever Tcl frame is active when we are
    // called from a callback.
    if (Tcl_EvalObjv(interp_, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL) !=
        TCL_OK)
        throw_error();
    // The interpreter's result is borrowed: keep our own reference before anything else runs.
    Obj result(Tcl_GetObjResult(interp_));
    Tcl_ResetResult(interp_);
    return result;
}

Obj Interp::call_obj(std::initializer_list<Arg> args) { return call_obj(Args(args)); }
std::string Interp::call(const Args& args) { return from_tcl(call_obj(args).get()); }
std::string Interp::call(std::initializer_list<Arg> args) { return call(Args(args)); }

// The result must parse as a Tcl list, otherwise TclError.
std::vector<std::string> Interp::call_list(std::initializer_list<Arg> args) {
    Obj list = call_obj(args);
    int count = 0;
    Tcl_Obj** items = nullptr;
    if (Tcl_ListObjGetElements(interp_, list.get(), &count, &items) != TCL_OK) throw_error();
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) result.push_back(from_tcl(items[i]));
    return result;
}

int Interp::call_int(std::initializer_list<Arg> args) {
    Obj value = call_obj(args);
    int result = 0;
    if (Tcl_GetIntFromObj(interp_, value.get(), &result) != TCL_OK) throw_error();
    return result;
}

// Shares next_id_ with child_path, so no name repeats within a run; id 3 with prefix "cb" gives
// ::merido::cb3.
std::string Interp::unique_name(std::string_view prefix) {
    return "::merido::" + std::string(prefix) + std::to_string(++next_id_);
}

// The first request for an owner checks that the widget exists and installs one structure handler;
// later requests reuse that entry. An unknown path throws after clearing the lookup's error
// result.
Interp::Owned& Interp::owned_by(const std::string& owner) {
    auto it = owned_.find(owner);
    if (it != owned_.end()) return it->second;
    Tk_Window main = Tk_MainWindow(interp_);
    Tk_Window window = main ? Tk_NameToWindow(interp_, owner.c_str(), main) : nullptr;
    if (!window) {
        Tcl_ResetResult(interp_);
        throw TclError("no widget " + owner + " to own a callback");
    }
    Owned& owned = owned_[owner];
    owned.tag = std::make_unique<OwnerTag>(OwnerTag{this, owner});
    Tk_CreateEventHandler(window, StructureNotifyMask, &Interp::on_structure_event,
                          owned.tag.get());
    return owned;
}

void Interp::on_structure_event(ClientData data, XEvent* event) {
    // Configure, map and other structure events do not end ownership.
    if (event->type != DestroyNotify) return;
    auto* tag = static_cast<OwnerTag*>(data);
    // Releasing frees the tag itself, so keep the path.
    std::string path = tag->path;
    tag->interp->release(path);
}

void Interp::release(const std::string& owner) {
    auto it = owned_.find(owner);
    if (it == owned_.end()) return;
    // Taken out of the map first; the local's destruction at the end frees the tag, which is why
    // on_structure_event copies the path.
    Owned owned = std::move(it->second);
    owned_.erase(it);
    // lower_bound with an empty sequence lands on the owner's first binding; the loop stops at the
    // first key with another tag.
    for (auto b = bindings_.lower_bound({owner, std::string()});
         b != bindings_.end() && b->first.first == owner;)
        b = bindings_.erase(b);
    for (const auto& name : owned.commands) Tcl_DeleteCommand(interp_, name.c_str());
    for (const auto& name : owned.variables) {
        Tcl_UnsetVar2(interp_, name.c_str(), nullptr, TCL_GLOBAL_ONLY);
        --live_variables_;
    }
}

// active brackets the call, so deleting the command from inside fn cannot free the closure under
// it.
int Interp::dispatch(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    auto* closure = static_cast<Closure*>(data);
    int status = TCL_OK;
    ++closure->active;
    // Nothing may unwind into Tcl's C frames, not even a failed allocation of the arguments.
    try {
        CallbackArgs args;
        // objv[0] is the command's own name and is left out.
        args.reserve(static_cast<std::size_t>(objc > 0 ? objc - 1 : 0));
        for (int i = 1; i < objc; ++i) args.push_back(from_tcl(objv[i]));
        closure->fn(args);
    } catch (const std::exception& e) {
        // A C++ exception becomes the command's Tcl error result; for callbacks run from the event
        // loop this reaches the bgerror handler.
        Tcl_SetObjResult(interp, Tcl_DuplicateObj(to_tcl(e.what()).get()));
        status = TCL_ERROR;
    } catch (...) {
        Tcl_SetObjResult(interp, Tcl_DuplicateObj(to_tcl("unbekannter Fehler").get()));
        status = TCL_ERROR;
    }
    --closure->active;
    // active counts nested entries, such as a callback that calls update and is entered again, so
    // only the outermost return frees an orphaned closure.
    if (closure->orphaned && closure->active == 0) delete closure;
    return status;
}

// Tcl's delete procedure for every command we create, run whenever the command is deleted.
void Interp::free_closure(ClientData data) {
    auto* closure = static_cast<Closure*>(data);
    --closure->self->live_commands_;
    if (closure->active > 0)
        closure->orphaned = true;
    else
        delete closure;
}

// Throws before creating anything if `owner` is not an existing widget.
std::string Interp::command(const std::string& owner, Callback fn) {
    Owned& owned = owned_by(owner);
    std::string name = unique_name("cb");
    auto* closure = new Closure{this, name, std::move(fn)};
    Tcl_CreateObjCommand(interp_, name.c_str(), &Interp::dispatch, closure, &Interp::free_closure);
    ++live_commands_;
    owned.commands.push_back(name);
    return name;
}

std::string Interp::command(const std::string& owner, std::function<void()> fn) {
    return command(owner, [fn = std::move(fn)](const CallbackArgs&) { fn(); });
}

// Removes the name from its owner's list so release does not delete it a second time.
void Interp::delete_command(const std::string& name) {
    for (auto& [owner, owned] : owned_) {
        auto it = std::find(owned.commands.begin(), owned.commands.end(), name);
        if (it != owned.commands.end()) {
            owned.commands.erase(it);
            break;
        }
    }
    Tcl_DeleteCommand(interp_, name.c_str());
}

std::string Interp::variable(const std::string& owner, std::string_view initial) {
    Owned& owned = owned_by(owner);
    std::string name = unique_name("v");
    // The variable is counted and recorded only once setting it has succeeded.
    set_var(name, initial);
    ++live_variables_;
    owned.variables.push_back(name);
    return name;
}

std::string Interp::get_var(const std::string& name) {
    Tcl_Obj* value =
        Tcl_GetVar2Ex(interp_, name.c_str(), nullptr, TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
    if (!value) throw_error();
    return from_tcl(value);
}

void Interp::set_var(const std::string& name, std::string_view value) {
    if (!Tcl_SetVar2Ex(interp_, name.c_str(), nullptr, Tcl_DuplicateObj(to_tcl(value).get()),
                       TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG))
        throw_error();
}

// "." gives ".w5", and ".w5" gives ".w5.w6".
std::string Interp::child_path(const std::string& parent) {
    // Built by appending only: g++ 12 at -O3 warns falsely (-Wrestrict, GCC bug 105329) about
    // the inlined insert-at-front of `"literal" + std::string`.
    std::string path = parent == "." ? std::string() : parent;
    path += ".w";
    path += std::to_string(++next_id_);
    return path;
}

std::string Interp::create(std::string_view kind, const std::string& parent,
                           std::initializer_list<Arg> options) {
    std::string path = child_path(parent);
    // Tk's widget command gets the path followed by the options.
    Args args{Arg(kind), Arg(path)};
    args.insert(args.end(), options.begin(), options.end());
    call(args);
    return path;
}

namespace {
Args with_head(std::initializer_list<Arg> head, std::initializer_list<Arg> tail) {
    Args args(head);
    args.insert(args.end(), tail.begin(), tail.end());
    return args;
}
}  // namespace

void Interp::configure(const std::string& path, std::initializer_list<Arg> options) {
    call(with_head({Arg(path), Arg("configure")}, options));
}

std::string Interp::cget(const std::string& path, std::string_view option) {
    return call({path, "cget", option});
}

void Interp::pack(const std::string& path, std::initializer_list<Arg> options) {
    call(with_head({Arg("pack"), Arg(path)}, options));
}

void Interp::grid(const std::string& path, std::initializer_list<Arg> options) {
    call(with_head({Arg("grid"), Arg(path)}, options));
}

void Interp::place(const std::string& path, std::initializer_list<Arg> options) {
    call(with_head({Arg("place"), Arg(path)}, options));
}

void Interp::destroy(const std::string& path) { call({"destroy", path}); }

bool Interp::exists(const std::string& path) { return call({"winfo", "exists", path}) == "1"; }

std::vector<std::string> Interp::children(const std::string& path) {
    return call_list({"winfo", "children", path});
}

void Interp::bind(const std::string& tag, std::string_view sequence, Callback fn,
                  std::initializer_list<std::string_view> substitutions) {
    // Tags that are not widget paths, such as class names or "all", are owned by "." because no
    // widget's destruction would release them. Example: bind(".w3", "<Return>", fn, {"%K"})
    // installs the script "::merido::cb7 %K".
    const bool widget_tag = !tag.empty() && tag[0] == '.';
    std::string name = command(widget_tag ? tag : std::string("."), std::move(fn));
    // Only our own command name and %-codes go into the script; data arrives as arguments.
    std::string script = name;
    // Appended piece by piece; see child_path for the compiler warning this avoids.
    for (auto code : substitutions) {
        script += ' ';
        script += code;
    }
    call({"bind", tag, sequence, script});
    auto key = std::make_pair(tag, std::string(sequence));
    auto previous = bindings_.find(key);
    // Tk has already replaced the script, so the command that served it is deleted.
    if (previous != bindings_.end()) delete_command(previous->second);
    bindings_[key] = name;
}

void Interp::unbind(const std::string& tag, std::string_view sequence) {
    // An empty script removes Tk's binding.
    call({"bind", tag, sequence, ""});
    auto key = std::make_pair(tag, std::string(sequence));
    auto previous = bindings_.find(key);
    if (previous != bindings_.end()) {
        delete_command(previous->second);
        bindings_.erase(previous);
    }
}

// Not tied to any widget. The closure deletes its own command before running fn; because dispatch
// is active, free_closure only marks it orphaned, and dispatch frees it after fn returns.
std::string Interp::after(int ms, std::function<void()> fn) {
    std::string name = unique_name("after");
    auto* closure = new Closure{this, name, nullptr};
    closure->fn = [this, name, fn = std::move(fn)](const CallbackArgs&) {
        // Deleting first keeps a throwing callback from leaving its command behind.
        Tcl_DeleteCommand(interp_, name.c_str());
        fn();
    };
    Tcl_CreateObjCommand(interp_, name.c_str(), &Interp::dispatch, closure, &Interp::free_closure);
    ++live_commands_;
    try {
        call({"after", ms, name});
    } catch (...) {
        // A timer that cannot be scheduled would otherwise leave its command behind.
        Tcl_DeleteCommand(interp_, name.c_str());
        throw;
    }
    return name;
}

void Interp::cancel_after(const std::string& name) {
    // The timer's script is exactly the command name, which is what `after cancel` matches.
    call({"after", "cancel", name});
    // Once the timer has run, the command is already gone and this deletion does nothing.
    Tcl_DeleteCommand(interp_, name.c_str());
}

void Interp::update() { call({"update"}); }

void Interp::set_background_error_sink(std::function<void(const std::string&)> sink) {
    background_sink_ = std::move(sink);
}

void Interp::report_background_error(const std::string& text) { background_sink_(text); }

// Both counters go up on creation and down on deletion, so values that keep rising over a run show
// leaks.
std::size_t Interp::live_callbacks() const { return live_commands_; }
std::size_t Interp::live_variables() const { return live_variables_; }

}  // namespace merido::tk
