// SPDX-License-Identifier: MIT
// Every control's widget lies inside its template rectangle; the bitmap
// buttons, the logo and the icon fill theirs exactly and show their pictures
// unscaled: at the screen's device-pixel ratio 1 the picture drawn at the
// control's size, at 2 (QT_SCALE_FACTOR=2, a second run of these tests) the
// one drawn at twice it.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "editor_fixture.h"
#include "platform/win/inspect_test.h"
#include "platform/win/test_hands.h"
#include "resources/resource.h"
#include "resources/templates.h"

namespace {

bool Inside(const PixelRect& inner, const PixelRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

std::string Describe(const PixelRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// The number of the picture a control shows when nothing presses or focuses it.
int PictureOf(const ControlTemplate& c) {
    if (c.kind == ControlKind::BitmapButton) return BMP_FACE_NORMAL + c.id;
    if (c.kind == ControlKind::Picture || c.kind == ControlKind::Icon) return c.resource;
    return 0;
}

// A dialog's controls in the order of its template: handles are handed out
// in rising order as the controls are made.
std::vector<ControlView> InTemplateOrder(HWND dialog) {
    std::vector<ControlView> controls = DialogControls(dialog);
    std::sort(controls.begin(), controls.end(),
              [](const ControlView& a, const ControlView& b) { return a.hwnd < b.hwnd; });
    return controls;
}

// Checks the controls of `dialog`, built from template `templateId`; returns
// how many pictures were compared.
int CheckDialog(HWND dialog, int templateId, HWND focused) {
    const DialogTemplate* tpl = FindDialogTemplate(templateId);
    std::vector<ControlView> controls = InTemplateOrder(dialog);
    EXPECT_EQ(controls.size(), tpl->controls.size()) << "dialog " << templateId;
    if (controls.size() != tpl->controls.size()) return 0;
    const double ratio = DevicePixelRatioOf(dialog);
    const int scale = ratio >= 2 ? 2 : 1;
    int pictures = 0;
    for (size_t i = 0; i < controls.size(); ++i) {
        const PixelRect& rect = controls[i].rect;
        const ControlTemplate& c = tpl->controls[i];
        SCOPED_TRACE(testing::Message() << "dialog " << templateId << " control " << i << " (id " << c.id
                                        << " \"" << c.text << "\")");
        PixelRect want = ControlPixelRect(*tpl, i);
        // Check boxes and radio buttons still grow to show their whole label
        // in the dialog font: that is the fitting of texts, not of pictures,
        // and follows the choice of font.
        bool growsToItsLabel = c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton;
        if (!growsToItsLabel) {
            EXPECT_TRUE(Inside(rect, want)) << "widget " << Describe(rect) << " outside " << Describe(want);
        }
        int id = PictureOf(c);
        if (!id) continue;
        EXPECT_EQ(Describe(rect), Describe(want));
        if (c.id > 0 && GetDlgItem(dialog, c.id) == focused) continue;  // shows its focus cue
        if (ratio != 1 && ratio != 2) continue;                         // other ratios scale the picture
        const BitmapResource* b = FindBitmapResourceOfSize(id, scale * want.width, scale * want.height);
        EXPECT_NE(b, nullptr) << "no picture " << id << " at scale " << scale;
        if (!b) continue;
        ShownImage shown = GrabShown(controls[i].hwnd);
        EXPECT_EQ(shown.width, b->width);
        EXPECT_EQ(shown.height, b->height);
        if (shown.width != b->width || shown.height != b->height) continue;
        int differing = 0;
        for (size_t k = 0; k < shown.pixels.size(); ++k) differing += shown.pixels[k] != b->pixels[k];
        EXPECT_EQ(differing, 0) << "picture " << id << " is not shown pixel for pixel";
        ++pictures;
    }
    return pictures;
}

class ControlRectangles : public EditorFixture {};

TEST_F(ControlRectangles, EveryControlStaysInsideItsRectangleAndShowsItsPictureUnscaled) {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    if (factor && std::string(factor) == "2") {
        EXPECT_EQ(DevicePixelRatioOf(ed.hPanel), 2.0);
    } else if (!factor) {
        EXPECT_EQ(DevicePixelRatioOf(ed.hPanel), 1.0);
    }

    // The panel: twelve bitmap buttons and the logo.
    EXPECT_EQ(CheckDialog(ed.hPanel, DLG_PANEL, GetFocus()), 13);

    int about = -1, record = -1;
    QueueDialogResponder([&](HWND d) {
        about = CheckDialog(d, DLG_ABOUT, GetFocus());
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    Menu(CM_ABOUT);
    EXPECT_EQ(about, 2);  // the icon and the logo

    QueueDialogResponder([&](HWND d) {
        record = CheckDialog(d, DLG_RECORD, GetFocus());
        SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    Menu(CM_RECORD);
    EXPECT_EQ(record, 0);
}

}  // namespace
