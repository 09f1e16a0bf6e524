#pragma once

// Why Qt could not reach a window system, in words for the user: which
// platform plugin failed, and where it looked (the Wayland socket, the X
// display), or that the plugin is not installed at all.
//
// Qt names every plugin it tried in its own (English) warnings as it starts:
// one it could not find, or one it found but that could not start (no
// compositor or X server where the variables point). Those warnings pass
// through here on their way to the terminal.

#include <QString>
#include <string>
#include <vector>

namespace korimaru {

class NoDisplayReason {
public:
    // Takes one of Qt's messages as it starts.
    void note(const char* category, const QString& message);

    // The reason, in Japanese, without a final full stop: each plugin that
    // failed with what it needed, joined with "、".
    std::string text() const;

private:
    struct Attempt {
        std::string plugin;
        bool installed;
    };
    std::vector<Attempt> attempts_;
};

} // namespace korimaru
