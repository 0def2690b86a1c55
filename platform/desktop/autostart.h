#pragma once
// Starting the program at login, by the XDG autostart rules: a desktop entry
// in $XDG_CONFIG_HOME/autostart (platform/api/app_folders.h) starts the program
// when the user's session begins. The entry names the running executable by
// its absolute path, so a build tree, an unpacked or moved install and a
// package all start what the user ran.
//
// The entry's presence is the whole state: StartsAtLogin tells whether it
// exists; WriteStartAtLogin writes it (atomically, its folder made when
// missing), RemoveStartAtLogin removes it.
#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// The Exec value that runs the program at the path: the path alone when it
// holds no character the desktop entry rules reserve, else the path quoted
// and escaped as they ask ('%' doubled, the value's '\' escaped). Nothing
// when the path holds a control character, which an Exec line cannot carry.
std::optional<QString> AutostartExec(const QString& executable);

// The whole entry that starts the program at the path, or nothing (see above).
std::optional<QByteArray> AutostartEntry(const QString& executable);

// Whether the login start entry exists.
bool StartsAtLogin();

// Writes the entry that starts the executable at the path. False, with the
// file as it was, when that could not be done, or when the entry would lie
// in a home folder that is not there (nothing is made there).
bool WriteStartAtLogin(const QString& executable);

// Removes the entry (a link too, even one that leads nowhere). True when
// there is none afterwards.
bool RemoveStartAtLogin();

} // namespace platform
