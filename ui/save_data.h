// The window's "Save data" button: its menu, "Back up save…" and "Restore
// save…", each the window flow's (its dialogs and questions); both jobs run
// on the window's SaveThread.
#pragma once

class Gui;
class QPushButton;

// The button with its menu, its actions connected to the two below.
QPushButton* make_save_data_button(Gui& gui);

void back_up_save(Gui& gui);
void restore_save(Gui& gui);
