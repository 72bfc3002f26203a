// The panel on a surface of its own (as on Wayland), here on the offscreen platform: made once
// the window has shown, covering the panel as it is resized, and taking nothing of the panel's
// input or accessible text.
#include "paint_box.h"
#include "surface_window.h"
#include "wayland_subsurface.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

class OwnSurfaceTest : public WindowFixture {
protected:
    void SetUp() override
    {
        // The kind of surface is chosen before show(), and both waits are fatal on failure, so a
        // test body runs only with the form exposed and the surface made and exposed. Without the
        // second wait, surface() could still be null in the tests that dereference it.
        panel()->setSurface(PaintBox::Surface::Own);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_TRUE(QTest::qWaitFor([&] { return surface() && surface()->isExposed(); }));
    }

    PaintBox *panel() { return form.ResultPaint; }
    const SurfaceWindow *surface() { return panel()->ownSurface(); }
    QRect surfaceInForm()
    {
        // The surface is a window of its own, so its place in the form is found by way of global
        // coordinates.
        const QPoint at = form.mapFromGlobal(surface()->mapToGlobal(QPoint(0, 0)));
        return QRect(at, surface()->size());
    }
};

TEST_F(OwnSurfaceTest, IsMadeOnlyOnceTheWindowHasShown)
{
    // This second form is never shown, while the fixture's form has been, so the two expectations
    // cover both sides of the rule.
    TForm1 other{device, counter};
    other.ResultPaint->setSurface(PaintBox::Surface::Own);
    EXPECT_EQ(other.ResultPaint->ownSurface(), nullptr) << "made before the window showed";
    EXPECT_NE(surface(), nullptr);
}

TEST_F(OwnSurfaceTest, CoversThePanelAsTheFormIsResized)
{
    // The form grows both ways, then gets narrower but taller, then returns to its first size, so
    // shrinking is covered as well.
    const QSize sizes[] = {{711, 761}, {711 + 100, 761 + 40}, {711 + 30, 761 + 200}, {711, 761}};
    for (const QSize s : sizes) {
        form.resize(s);
        const QRect want(panel()->mapTo(&form, QPoint(0, 0)), panel()->size());
        EXPECT_TRUE(QTest::qWaitFor([&] { return surfaceInForm() == want; }))
            << s.width() << " x " << s.height();
        // The panel takes up the whole change in height: 513 at 761, 553 at 801, 713 at 961.
        EXPECT_EQ(panel()->height(), 513 + s.height() - 761);
    }
}

TEST_F(OwnSurfaceTest, ThePanelKeepsItsPointerItsMenuAndItsAccessibleText)
{
    const QPoint inPanel[] = {{1, 1}, {100, 300}, {215, 511}};
    panel()->setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy menus(panel(), &QWidget::customContextMenuRequested);
    for (const QPoint at : inPanel) {
        const QPoint inForm = panel()->mapTo(&form, at);
        EXPECT_EQ(form.childAt(inForm), panel()) << at.x() << ", " << at.y();
        // The click goes to the form's window, not straight to the panel, so a surface that took
        // pointer input would cost a menu request.
        QTest::mouseClick(form.windowHandle(), Qt::RightButton, {}, inForm);
    }
    ASSERT_EQ(menus.count(), 3);
    // The signal's only argument is the position in the panel's own coordinates.
    EXPECT_EQ(menus.back().front().toPoint(), inPanel[2]);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(panel());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->childCount(), 0) << "the surface is no part of the panel's text";
    EXPECT_EQ(iface->text(QAccessible::Name), "Readings");
}

TEST_F(OwnSurfaceTest, ClosingTheFormLeavesItUnexposed)
{
    // Closing may delete the surface or only hide it; the QPointer turns null in the first case,
    // so the wait accepts both.
    const QPointer<const SurfaceWindow> kept(surface());
    form.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !kept || !kept->isExposed(); }));
    panel()->drawNow(); // draws nothing where nothing shows
}

// Where the subsurface cannot copy a picture as it is, the window's store shows it instead.
TEST(WaylandSubsurfaceTest, CopiesOnlyOpaque32BitPicturesAtOneDevicePixelPerPixel)
{
    struct Case {
        QImage::Format format;
        qreal ratio;
        bool copied;
    };
    // ARGB32 is refused although it has 32 bits, and RGB32 passes at ratio 1 but not at 2, so
    // format and ratio are judged separately.
    const Case cases[] = {{QImage::Format_RGB32, 1, true},
                          {QImage::Format_ARGB32_Premultiplied, 1, true},
                          {QImage::Format_ARGB32, 1, false},
                          {QImage::Format_RGB888, 1, false},
                          {QImage::Format_RGB32, 2, false}};
    for (const Case &c : cases) {
        QImage picture(8, 8, c.format);
        picture.setDevicePixelRatio(c.ratio);
        EXPECT_EQ(WaylandSubsurface::canShow(picture), c.copied)
            << "format " << int(c.format) << " at " << c.ratio;
    }
    EXPECT_FALSE(WaylandSubsurface::canShow(QImage()));
}

} // namespace
