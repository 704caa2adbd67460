#pragma once
// The Tcl/Tk interpreter, called only with argument objects; callbacks and variables die with
// the widget that owns them.
#include <tcl.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tk/obj.h"

// X11 event type, kept out of this header so that its macros (None, Bool) stay out of ours.
union _XEvent;

namespace merido::tk {

class TclError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One argument of a Tcl command: always a separate object, never parsed as script.
class Arg {
public:
    Arg(const char* s) : obj_(to_tcl(s)) {}
    Arg(std::string_view s) : obj_(to_tcl(s)) {}
    Arg(const std::string& s) : obj_(to_tcl(s)) {}
    Arg(int v) : obj_(Tcl_NewIntObj(v)) {}
    Arg(long v) : obj_(Tcl_NewLongObj(v)) {}
    Arg(long long v) : obj_(Tcl_NewWideIntObj(v)) {}
    Arg(unsigned v) : obj_(Tcl_NewWideIntObj(v)) {}
    Arg(double v) : obj_(Tcl_NewDoubleObj(v)) {}
    Arg(Obj o) : obj_(std::move(o)) {}
    Tcl_Obj* get() const { return obj_.get(); }

private:
    Obj obj_;
};

using Args = std::vector<Arg>;
// Arguments a Tcl command passed to a C++ callback, as UTF-8 (the command name excluded).
using CallbackArgs = std::vector<std::string>;
using Callback = std::function<void(const CallbackArgs&)>;

class Interp {
public:
    // Creates the interpreter and initialises Tk (needs a display).
    Interp();
    ~Interp();
    Interp(const Interp&) = delete;
    Interp& operator=(const Interp&) = delete;

    Tcl_Interp* raw() const { return interp_; }

    // Runs one command; throws TclError with the interpreter's message.
    std::string call(std::initializer_list<Arg> args);
    std::string call(const Args& args);
    Obj call_obj(std::initializer_list<Arg> args);
    Obj call_obj(const Args& args);
    std::vector<std::string> call_list(std::initializer_list<Arg> args);
    int call_int(std::initializer_list<Arg> args);

    // A Tcl command that runs `fn`; deleted when widget `owner` is destroyed ("." for the
    // whole run). Returns the command's name.
    std::string command(const std::string& owner, Callback fn);
    std::string command(const std::string& owner, std::function<void()> fn);
    // A global Tcl variable unset when `owner` is destroyed. Returns its name.
    std::string variable(const std::string& owner, std::string_view initial = {});
    std::string get_var(const std::string& name);
    void set_var(const std::string& name, std::string_view value);

    // A fresh child path below `parent`; never reused within a run.
    std::string child_path(const std::string& parent);
    // Creates a widget: `kind` child-path options...; returns the path.
    std::string create(std::string_view kind, const std::string& parent,
                       std::initializer_list<Arg> options = {});
    void configure(const std::string& path, std::initializer_list<Arg> options);
    std::string cget(const std::string& path, std::string_view option);
    void pack(const std::string& path, std::initializer_list<Arg> options = {});
    void grid(const std::string& path, std::initializer_list<Arg> options = {});
    void place(const std::string& path, std::initializer_list<Arg> options = {});
    void destroy(const std::string& path);
    bool exists(const std::string& path);
    std::vector<std::string> children(const std::string& path);
    // Binds `sequence` on `tag` to `fn`; `substitutions` are %-codes passed as arguments
    // (e.g. {"%X", "%Y"}). The binding's script holds only our command name and %-codes.
    void bind(const std::string& tag, std::string_view sequence, Callback fn,
              std::initializer_list<std::string_view> substitutions = {});
    void unbind(const std::string& tag, std::string_view sequence);
    // Runs `fn` once after `ms` milliseconds on the event loop. Returns a name for cancel_after.
    std::string after(int ms, std::function<void()> fn);
    // Drops a pending `after` and its closure; does nothing once it has run.
    void cancel_after(const std::string& name);
    // Processes pending events (and idle work) without blocking.
    void update();

    // Where errors escaping event handlers go; standard error by default.
    void set_background_error_sink(std::function<void(const std::string&)> sink);
    // Reports an error that a handler caught itself the same way as one that escaped it.
    void report_background_error(const std::string& text);
    // Number of live callback commands and variables we made (for leak checks).
    std::size_t live_callbacks() const;
    std::size_t live_variables() const;

private:
    struct OwnerTag;
    struct Owned {
        std::unique_ptr<OwnerTag> tag;
        std::vector<std::string> commands;
        std::vector<std::string> variables;
    };
    struct Closure;
    void delete_command(const std::string& name);
    static int dispatch(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
    static void free_closure(ClientData data);
    static void on_structure_event(ClientData data, union _XEvent* event);
    Owned& owned_by(const std::string& owner);
    void release(const std::string& owner);
    std::string unique_name(std::string_view prefix);
    [[noreturn]] void throw_error();

    Tcl_Interp* interp_ = nullptr;
    std::map<std::string, Owned> owned_;
    // The command currently serving each (tag, sequence) binding, replaced on rebinding.
    std::map<std::pair<std::string, std::string>, std::string> bindings_;
    std::function<void(const std::string&)> background_sink_;
    std::size_t next_id_ = 0;
    std::size_t live_commands_ = 0;
    std::size_t live_variables_ = 0;
};

}  // namespace merido::tk
