// Weak placeholders for parts of the layer while they are being written; the
// real definitions replace them at link time. Must be gone before landing.
#include "shell/win/win_internal.h"

// A strong definition wins only when its signature matches exactly; a differing parameter type
// makes another overload and leaves the placeholder in use.
#define WEAK __attribute__((weak))

WEAK HDC GdiCreateDC(HWND, QImage*) { return 1; }
WEAK void GdiDeleteDC(HDC) {}
WEAK void GdiFillRect(QImage* image, const RECT& r, HBRUSH) {
    // Clips to the image, with right and bottom exclusive: left -5 and right 3 fill columns 0 to
    // 2. The brush is ignored.
    for (int y = std::max<int>(0, r.top); y < std::min<int>(image->height(), r.bottom); ++y)
        for (int x = std::max<int>(0, r.left); x < std::min<int>(image->width(), r.right); ++x)
            image->setPixel(x, y, 0xFF000000);
}
WEAK HGDIOBJ SelectObject(HDC, HGDIOBJ) { return 0; }
WEAK int SetROP2(HDC, int) { return R2_COPYPEN; }
WEAK DWORD MoveTo(HDC, int16_t, int16_t) { return 0; }
WEAK BOOL LineTo(HDC, int16_t, int16_t) { return TRUE; }
WEAK BOOL Rectangle(HDC, int16_t, int16_t, int16_t, int16_t) { return TRUE; }
WEAK COLORREF SetPixel(HDC, int16_t, int16_t, COLORREF c) { return c; }
WEAK COLORREF GetPixel(HDC, int16_t, int16_t) { return 0; }
// Pens and stock objects share the nonzero handle 1, which owns nothing, so DeleteObject has
// nothing to free.
WEAK HPEN CreatePen(int, int, COLORREF) { return 1; }
WEAK HGDIOBJ GetStockObject(int) { return 1; }
WEAK BOOL DeleteObject(HGDIOBJ) { return TRUE; }

WEAK void ClearFileAnswers() {}
// FALSE together with the zero from CommDlgExtendedError reads as a cancelled dialog, not a failed
// one.
WEAK BOOL GetOpenFileName(OPENFILENAME*) { return FALSE; }
WEAK BOOL GetSaveFileName(OPENFILENAME*) { return FALSE; }
WEAK DWORD CommDlgExtendedError() { return 0; }
WEAK void QueueFileAnswer(const std::string&, DWORD) {}
WEAK void QueueFileCancel() {}
WEAK void SetNextCommDlgError(DWORD) {}
