/*
 * Draws a list over the current screen and moves a bar through its entries until one is chosen or
 * the list is left. runSelectionList builds a SelectionList for one run: open saves the screen
 * beneath and paints, then runList sends each accepted command to down, up, clickLine, choose or
 * leave. These share the window top_ to bottom_, the current entry cur_ and its pixel row curY_.
 * highlight remembers what it painted, and unhighlight must run before the next highlight or
 * scroll. choose and leave clear shown_, which tells run whether an error must still close the
 * list.
 */
#include "search/SelectionList.h"

#include <array>

#include "platform/DosError.h"
#include "ui/App.h"
#include "ui/DialogKit.h"
#include "ui/Dialogs.h"

namespace {

namespace lb = list_button;
namespace ll = list_line;

constexpr int TextColour = 14, ListColour = 9, BarColour = 0, BarEdgeColour = 7;
constexpr int ShadowColour = 8;
// The largest saved area, 540 across and 205 down, reaches to x 540 and y 555 here, so nothing
// else may draw there while a list is open.
constexpr int HiddenX = 0, HiddenY = 350;  // where the screen under the list is kept
constexpr int StichwortRow = 22, StichwortColumn = 10, StichwortColour = 15;
constexpr int ChooseKey = 1000;  // Enter: no button stands for it

// The layout of one form in pixels. saved has to enclose panel and shadow, or remains of them
// would stay on the screen: in the first form the shadow starts at x 150 and ends at y 265, and
// the panel runs to x 440. kForms is indexed by the value of ListForm, so both must keep the same
// order.
struct FormGeometry {
    Rect saved;
    bool shadow;
    Rect shadowBox;
    Rect panel;
    Rect list, esc, down, up;
    bool wButton;
    Rect w;
    int barX1, barX2;
    int headerY, headerX, headerColour;
};

// The three forms: the all-Rubriken hit list is narrow, the others as wide as the record area.
constexpr std::array<FormGeometry, 3> kForms = {{
    {{150, 60, 440, 265},
     true,
     {150, 65, 435, 265},
     {155, 60, 440, 260},
     {160, 68, 435, 237},
     {160, 242, 190, 257},
     {195, 242, 225, 257},
     {230, 242, 260, 257},
     true,
     {265, 242, 295, 257},
     159,
     435,
     245,
     320,
     1},
    {{50, 60, 590, 265},
     true,
     {50, 65, 585, 265},
     {55, 60, 590, 260},
     {60, 68, 585, 237},
     {60, 242, 90, 257},
     {95, 242, 125, 257},
     {130, 242, 160, 257},
     true,
     {165, 242, 195, 257},
     59,
     585,
     245,
     220,
     1},
    {{50, 60, 590, 265},
     false,
     {},
     {55, 60, 590, 260},
     {60, 68, 585, 237},
     {60, 242, 90, 257},
     {95, 242, 125, 257},
     {130, 242, 160, 257},
     false,
     {},
     59,
     585,
     250,
     170,
     15},
}};

const std::string kDownCaption(1, '\x1f'), kUpCaption(1, '\x1e');

class SelectionList {
  public:
    // content is kept by reference and has to outlive the run. bottom_ is the smaller of count and
    // 17: 5 entries give 5, and an empty list gives 0, which leaves the drawing loop in open
    // nothing to do.
    SelectionList(App& app, ListForm form, const ListContent& content)
        : app_(app),
          k_(app.kit),
          form_(form),
          g_(kForms[static_cast<int>(form)]),
          c_(content),
          bottom_(content.count < ll::Visible ? content.count : ll::Visible) {
        buttons_.push_back({lb::Area, g_.list, 1, 0, ""});
        buttons_.push_back({lb::Esc, g_.esc, 0, 1, "ESC"});
        buttons_.push_back({lb::Down, g_.down, 0, 1, kDownCaption});
        buttons_.push_back({lb::Up, g_.up, 0, 1, kUpCaption});
        if (g_.wButton) buttons_.push_back({lb::NewSearch, g_.w, 0, 1, "W"});
    }

    ListOutcome run() {
        try {
            return runList();
        } catch (const DosError&) {
            // Skipped when open failed before saving, or when choose or leave had already begun,
            // so that the screen is not put back twice.
            if (shown_) leave();
            throw;
        }
    }

  private:
    ListOutcome runList() {
        open();
        const KeyMap keys = [](const Key& key) {
            if (key.extended()) {
                if (key.scan == keys::Down) return lb::Down;
                if (key.scan == keys::Up) return lb::Up;
                return NoCommand;
            }
            switch (key.ch) {
                case keys::Esc:
                    return lb::Esc;
                case 'W':
                case 'w':
                    return lb::NewSearch;
                case keys::Enter:
                    return ChooseKey;
                default:
                    return NoCommand;
            }
        };
        // The button numbers 95 to 99 must stay without gaps for this range test; ChooseKey lies
        // outside it and is let through by itself.
        auto accepts = [](int c) { return (c >= lb::NewSearch && c <= lb::Up) || c == ChooseKey; };
        for (;;) {
            k_.GtMouseShow();
            int command = ::waitForCommand(app_, accepts, keys, c_.poll);
            if (const ButtonSpec* b = findButton(buttons_, command); b && command != lb::Area)
                FlashButton(app_, command, b->caption);
            switch (command) {
                case lb::Down:
                    down();
                    break;
                case lb::Up:
                    up();
                    break;
                case lb::Area:
                    if (clickLine()) return choose();
                    break;
                case ChooseKey:
                    return choose();
                case lb::Esc:
                    leave();
                    return {ListEnd::Left, 0};
                case lb::NewSearch:
                    leave();
                    return {ListEnd::NewSearch, 0};
                default:
                    break;
            }
        }
    }

    bool allRubriken() const { return form_ == ListForm::HitsAllRubriken; }
    bool hitList() const { return form_ != ListForm::Keywords; }
    int lastButton() const { return lb::Up; }
    int firstButton() const { return hitList() ? lb::NewSearch : lb::Area; }

    void open() {
        k_.GtMouseHide();
        savedLevel_ = k_.savedAreaCount();
        const Rect& s = g_.saved;
        k_.GtCopyBlock(s.x1, s.y1, s.x2, s.y2, HiddenX, HiddenY);
        shown_ = true;
        if (g_.shadow) {
            k_.GtSetColours(ShadowColour, ShadowColour, ShadowColour, 0);
            k_.GtFillBox(g_.shadowBox.x1, g_.shadowBox.y1, g_.shadowBox.x2, g_.shadowBox.y2);
        }
        k_.GtSetColourScheme(1);
        // The panel borrows the number of ▲ and must be drawn before defineButtons, which gives
        // that number to the real button.
        k_.GtDefineButton(g_.panel.x1, g_.panel.y1, g_.panel.x2, g_.panel.y2, 15, lb::Up);
        k_.GtSetStyle(13);
        k_.GtSetColourScheme(4);
        defineButtons(app_, buttons_);
        const Rect& l = g_.list;
        k_.fillBox(l.x1 + 1, l.y1 + 1, l.x2 - 1, l.y2 - 1, ListColour);
        k_.GtText(g_.headerY, g_.headerX, g_.headerColour, 3, 8, c_.header);
        for (int64_t i = top_; i <= bottom_; ++i) drawLine(i, textRowOf(i));
        if (c_.count > 0) highlight(cur_, curY_);
        if (allRubriken()) {
            InfoBar(app_, 21, 5, 0, 13, 14, c_.infoText);
            showStichwort();
        }
    }

    int textRowOf(int64_t i) const {
        return ll::FirstBandTop + ll::TextOffset + static_cast<int>(i - top_) * ll::Height;
    }

    void drawTexts(const std::vector<LineText>& texts, int y) {
        for (const LineText& t : texts) k_.GtText(y, t.x, TextColour, 3, 8, t.text);
    }
    void drawLine(int64_t i, int y) { drawTexts(c_.line(i), y); }

    void highlight(int64_t i, int bandTop) {
        if (i == lastClicked_) {
            ++clickCount_;
        } else {
            clickCount_ = 1;
            lastClicked_ = i;
        }
        k_.GtMouseHide();
        k_.fillBox(g_.barX1, bandTop, g_.barX2, bandTop + 9, BarColour);
        k_.drawLine(g_.barX1, bandTop + 10, g_.barX2, bandTop + 10, BarEdgeColour);
        k_.drawLine(g_.barX2, bandTop, g_.barX2, bandTop + 10, BarEdgeColour);
        // Texts and row are kept so that unhighlight can repaint this line without asking for it
        // again, even after cur_ or top_ has moved on.
        shownTexts_ = c_.line(i);
        shownY_ = bandTop;
        drawTexts(shownTexts_, bandTop + ll::TextOffset);
    }

    void unhighlight() {
        k_.GtMouseHide();
        // Reaches one row further than the bar's own fill, to take away the edge at +10 as well.
        // That row is the first of the next band, whose text is placed only at +12.
        k_.fillBox(g_.barX1, shownY_, g_.barX2, shownY_ + 10, ListColour);
        drawTexts(shownTexts_, shownY_ + ll::TextOffset);
    }

    void showStichwort() {
        if (!allRubriken() || cur_ < 1 || cur_ > c_.count) return;
        k_.GtMouseHide();
        k_.GtPrintAt(StichwortRow, StichwortColumn, StichwortColour, c_.stichwort(cur_));
    }

    static constexpr int BottomBand = ll::FirstBandTop + (ll::Visible - 1) * ll::Height;

    // Inside the window only the bar moves, at the last entry nothing does, and otherwise the
    // window slides by one. With 20 entries and cur_ 17 on the lowest line, bottom_ becomes 18,
    // top_ 2, and the bar stays at BottomBand, 68 + 16 * 10 = 228.
    void down() {
        if (cur_ + 1 <= bottom_) {
            unhighlight();
            ++cur_;
            curY_ += ll::Height;
            highlight(cur_, curY_);
        } else if (bottom_ == c_.count) {
            // On an empty list this sets cur_ to 0, which showStichwort and choose both treat as
            // no entry.
            cur_ = c_.count;
        } else {
            ++bottom_;
            top_ = bottom_ - (ll::Visible - 1);
            cur_ = bottom_;
            // The bar has to go before the scroll, or its colour would move up with the line.
            unhighlight();
            ScrollListUp(app_, lb::Area, ll::Height, 1, ListColour);
            drawLine(cur_, BottomBand + ll::TextOffset);
            curY_ = BottomBand;
            highlight(cur_, curY_);
        }
        showStichwort();
    }

    // The mirror of down: from top_ 4 the window becomes 3 to 19, and the new line is drawn in the
    // first band.
    void up() {
        if (cur_ - 1 >= top_) {
            unhighlight();
            --cur_;
            curY_ -= ll::Height;
            highlight(cur_, curY_);
        } else if (top_ == 1) {
            cur_ = 1;
        } else {
            --top_;
            bottom_ = top_ + (ll::Visible - 1);
            cur_ = top_;
            unhighlight();
            ScrollListDown(app_, lb::Area, ll::Height, 1, ListColour);
            drawLine(cur_, ll::FirstBandTop + ll::TextOffset);
            curY_ = ll::FirstBandTop;
            highlight(cur_, curY_);
        }
        showStichwort();
    }

    // A click in the list area: highlights the line under the pointer; true when that makes
    // the second click on it, which chooses it.
    bool clickLine() {
        int y = k_.GtMouseState(3);
        // Only rows 68 to 237 belong to lines. At y 95 with top_ 5, line is 2, the entry 7 and the
        // new band starts at 88; a click below the last entry of a short list is ignored.
        if (y < ll::FirstBandTop || y >= ll::FirstBandTop + ll::Visible * ll::Height) return false;
        int line = (y - ll::FirstBandTop) / ll::Height;
        int64_t entry = top_ + line;
        if (entry > c_.count) return false;
        int64_t previous = cur_;
        cur_ = entry;
        showStichwort();
        cur_ = previous;
        unhighlight();
        cur_ = entry;
        curY_ = ll::FirstBandTop + line * ll::Height;
        highlight(cur_, curY_);
        k_.pause(100);
        return clickCount_ == 2;
    }

    // A chosen hit closes the window without copying the saved screen back; only the keyword list
    // restores it here. An empty list gives index 0, since no cur_ lies between 1 and count.
    ListOutcome choose() {
        shown_ = false;
        if (hitList()) {
            closeWindow(app_, lb::NewSearch, lb::Up, savedLevel_);
        } else {
            DisableButtons(app_, lb::Area, lb::Up);
            restoreScreen();
        }
        int64_t chosen = cur_ >= 1 && cur_ <= c_.count ? cur_ : 0;
        return {ListEnd::Chosen, chosen};
    }

    void leave() {
        shown_ = false;
        if (allRubriken())
            closeWindow(app_, firstButton(), lastButton(), savedLevel_);  // and the info bar
        else
            DisableButtons(app_, firstButton(), lastButton());
        restoreScreen();
    }

    void restoreScreen() {
        k_.GtMouseHide();
        const Rect& s = g_.saved;
        // The source is the saved area moved to the hidden place: x 150 to 440 becomes 0 to 290,
        // and y 60 to 265 becomes 350 to 555.
        k_.GtCopyBlock(HiddenX, HiddenY, HiddenX + s.x2 - s.x1, HiddenY + s.y2 - s.y1, s.x1, s.y1);
    }

    App& app_;
    Kit& k_;
    ListForm form_;
    const FormGeometry& g_;
    const ListContent& c_;
    std::vector<ButtonSpec> buttons_;
    // While there are entries, cur_ lies between top_ and bottom_, and the window spans at most 17
    // of them.
    int64_t top_ = 1, bottom_, cur_ = 1;
    int curY_ = ll::FirstBandTop;
    int clickCount_ = 1;
    int64_t lastClicked_ = 1;
    std::vector<LineText> shownTexts_;
    int shownY_ = ll::FirstBandTop;
    int savedLevel_ = 0;
    bool shown_ = false;  // the screen under the list is saved and not yet put back
};

}  // namespace

ListOutcome runSelectionList(App& app, ListForm form, const ListContent& content) {
    return SelectionList(app, form, content).run();
}
