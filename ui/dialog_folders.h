// The folder each of the window's file dialogs opens in: the one the user
// last chose a file in with that dialog for a job that succeeded, kept with
// QSettings under the application's organisation and application names.
// The Flash dialog opens in the Dump dialog's folder until it has one of
// its own.
#pragma once

#include <QString>

// dialog: "dump" or "flash". "." (the current folder) until a file was
// chosen there, or when that folder is gone.
QString dialog_folder(const char* dialog);
void remember_dialog_folder(const char* dialog, const QString& chosen_file);
