#pragma once
// Every message box, question, text prompt and colour chooser goes through this one seam.
#include <optional>
#include <string>

namespace merido::tk {

class Interp;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void show_error(const std::string& title, const std::string& text) = 0;
    virtual void show_info(const std::string& title, const std::string& text) = 0;
    virtual void show_warning(const std::string& title, const std::string& text) = 0;
    virtual bool ask_yes_no(const std::string& title, const std::string& text) = 0;
    // nullopt when cancelled.
    virtual std::optional<std::string> ask_string(const std::string& title,
                                                  const std::string& prompt,
                                                  const std::string& initial = {}) = 0;
    // '#rrggbb', or nullopt when cancelled.
    virtual std::optional<std::string> choose_color(const std::string& initial,
                                                    const std::string& title) = 0;
};

// The real dialogs, drawn by Tk and waited for on a local event loop.
class TkDialogs : public Dialogs {
public:
    // Switches Tk's own dialog texts (button labels, colour chooser) to German.
    explicit TkDialogs(Interp& interp);
    void show_error(const std::string& title, const std::string& text) override;
    void show_info(const std::string& title, const std::string& text) override;
    void show_warning(const std::string& title, const std::string& text) override;
    bool ask_yes_no(const std::string& title, const std::string& text) override;
    std::optional<std::string> ask_string(const std::string& title, const std::string& prompt,
                                          const std::string& initial) override;
    std::optional<std::string> choose_color(const std::string& initial,
                                            const std::string& title) override;

private:
    std::string message_box(const char* icon, const char* type, const std::string& title,
                            const std::string& text);
    Interp& interp_;
};

}  // namespace merido::tk
