#include "exchange/ExchangeWindow.h"

#include "app/App.h"

void clearValueLine(App& app, const Rect& line) {
    app.kit.GtMouseHide();
    app.kit.fillBox(line.x1, line.y1, line.x2, line.y2, 7);
}

void showValue(App& app, int y, const std::string& text) {
    constexpr size_t kValueChars = (exchange_window::ValueEndX - exchange_window::ValueX) / 8;
    std::string shown =
        text.size() <= kValueChars
            ? text
            : text.substr(0, 3) + "....." + text.substr(text.size() - (kValueChars - 8));
    app.kit.GtText(y, exchange_window::ValueX, 0, 3, 8, shown);
}

void copyWindowBack(App& app, const Rect& saved, const Rect& window) {
    app.kit.GtCopyBlock(saved.x1, saved.y1, saved.x2, saved.y2, window.x1, window.y1);
}
