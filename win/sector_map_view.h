// The sector map under the progress bar, a control of its own drawn with
// GDI from the engine's SectorMapModel: a row of cells per chip in the
// state's colour with its character, a tooltip per cell, the legend below,
// the same as the Qt window's. It paints into a bitmap first and copies
// that to the screen in one go, so that live updates never flicker. Its
// window text is the map as the command line prints it, for screen readers.
#pragma once

#include "front/sector_map_geometry.h"
#include "front/sector_map_model.h"
#include "win/win32_ui.h"

#include <vector>

namespace win {

class SectorMapView {
public:
    bool create(HWND parent, int id);
    HWND handle() const { return view_; }
    void set_font(HFONT font);

    // A new job starts: every sector not looked at.
    void clear();
    void apply(int chip, uint32_t start, uint32_t size, engine::SectorEvent event);
    const engine::SectorMapModel& model() const { return model_; }

    // The height the map needs at width pixels, with the font set.
    int height_for(int width) const;
    // Moves it; the cells' tooltips follow.
    void move(int x, int y, int width, int height);

private:
    static LRESULT CALLBACK proc(HWND, UINT, WPARAM, LPARAM);
    void paint();
    void draw(HDC dc, const RECT& area);
    engine::StripMeasures measures(HDC dc, int width) const;
    std::vector<engine::LegendEntry> legend(HDC dc, const engine::StripMeasures& m) const;
    void place_tips();
    void changed();

    HWND view_ = nullptr;
    HWND tips_ = nullptr;
    HFONT font_ = nullptr;
    engine::SectorMapModel model_;
    std::wstring tip_;  // the text the tooltip asked for last
};

}  // namespace win
