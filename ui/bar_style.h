// The progress bar's fill drawn flat in the palette's highlight (the style
// sheet's green), everything else as the window's style draws it. Styles
// shade the fill from lighter to darker, and no one text colour reads well
// on every shade; on the flat green the style's light text over the fill
// (white, 5:1) and its own text over the groove (blue, 8:1) both do.
#pragma once

#include <QProxyStyle>

class BarStyle : public QProxyStyle {
public:
    BarStyle();
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};
