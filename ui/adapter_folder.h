// The no-adapter question of the window: after a scan that found no
// adapter, "Choose the adapter's folder..." takes a folder instead, for as
// long as the program runs, once it proves to be the adapter's.
#pragma once

#include "text/log_line.h"

#include <functional>

class QWidget;

// Asked only in the window program (engine::desktop_advice) and only when
// no folder was named. show: a line for the log (why a chosen folder is
// not the adapter's); again: the job, started anew with the folder.
void offer_adapter_folder(QWidget* parent, const engine::Piece& not_found,
                          const std::function<void(const engine::Line&)>& show,
                          const std::function<void()>& again);
