// The questions the window asks before a Flash erases the cartridge. Each
// returns true when the user wants the Flash to go ahead.
#pragma once

#include <QString>

class QWidget;

// Only for a regular file whose first bytes carry neither header signature;
// a file that cannot be read is left to the Flash job, which says so.
bool confirm_flash_without_header(QWidget* parent, const QString& file);

// For a file dropped on the window: names it and the game the cartridge
// holds now, from a quick look at the cartridge's header.
bool confirm_dropped_flash(QWidget* parent, const QString& file);
