/*
 * Checks how the clickable controls behave and look, driven with synthetic Qt mouse, key and hover
 * events and judged by counting pixel colours in renders from render_helpers. For LinkLabel, a
 * click is a left press and release both inside the widget. The link is red while pressed and blue
 * otherwise, and dragging off and back on toggles the pressed state. The GradientButton fixture
 * puts a button with two pictures beside a line edit in an active window. It checks that clicks
 * never take focus, that keys do nothing, that hovering brightens the blue, and that the caption
 * is drawn bold.
 */
#include "platform/widgets/gradient_button.h"
#include "platform/widgets/image_list.h"
#include "platform/widgets/link_label.h"

#include "tests/widgets/render_helpers.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// Matches the link's blue text; isStrongRed from render_helpers matches the pressed colour.
bool isBlue(QColor c) { return c.blue() > 180 && c.red() < 80 && c.green() < 80; }

TEST(LinkLabel, EmitsClickedOncePerClickAndIsRedWhilePressed)
{
    LinkLabel link;
    link.setText(QStringLiteral("portal.example/foros"));
    link.resize(300, 25);
    link.show();
    QSignalSpy clicks(&link, &LinkLabel::clicked);
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(link.font().underline());

    // At rest the text is drawn blue, with no strong red anywhere.
    EXPECT_GT(countPixels(renderWidget(&link, Qt::white), isBlue).count, 20);
    EXPECT_EQ(countPixels(renderWidget(&link, Qt::white), isStrongRed).count, 0);

    const QPoint inside(20, 12);
    QTest::mousePress(&link, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(link.isPressed());
    EXPECT_GT(countPixels(renderWidget(&link, Qt::white), isStrongRed).count, 20);
    EXPECT_EQ(countPixels(renderWidget(&link, Qt::white), isBlue).count, 0);
    // The press alone emits nothing.
    EXPECT_EQ(clicks.count(), 0);  // not yet: a click ends with the release
    QTest::mouseRelease(&link, Qt::LeftButton, {}, inside);
    EXPECT_FALSE(link.isPressed());
    EXPECT_EQ(clicks.count(), 1);

    QTest::mouseClick(&link, Qt::LeftButton, {}, inside);
    EXPECT_EQ(clicks.count(), 2);

    // Dragged off while held: back to blue; dragged back on: red again, and the release clicks.
    auto drag = [&link](QPoint to) {
        // A move event with the left button held in buttons(), sent straight to the link.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), link.mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&link, &move);
    };
    QTest::mousePress(&link, Qt::LeftButton, {}, inside);
    drag(QPoint(20, 200));
    // Moving outside while held drops the pressed state; moving back inside restores it.
    EXPECT_FALSE(link.isPressed());
    drag(inside);
    EXPECT_TRUE(link.isPressed());
    QTest::mouseRelease(&link, Qt::LeftButton, {}, inside);
    EXPECT_EQ(clicks.count(), 3);

    // Released elsewhere, or another button: no click.
    QTest::mousePress(&link, Qt::LeftButton, {}, inside);
    // (400, 80) lies outside the 300×25 link, so this release is no click.
    QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(400, 80));
    // A right-button click does not count either.
    QTest::mouseClick(&link, Qt::RightButton, {}, inside);
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_FALSE(link.isPressed());
}

class GradientButtonTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Two pictures: index 1 is the red cancel picture used below.
        images.setSources({":/images/02-speedometer.svg", ":/images/05-cancel.svg"});
        button = new GradientButton(&window);
        button->setGeometry(0, 0, 336, 56);
        button->setImageList(&images);
        button->setCaption(QStringLiteral("Comenzar test de velocidad"));
        // The line edit holds focus so the tests can see that clicking the button does not take
        // it.
        edit = new QLineEdit(&window);
        edit->move(0, 80);
        window.show();
        window.activateWindow();
        // An active window is needed before focus can be checked.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    ImageList images;
    GradientButton* button = nullptr;
    QLineEdit* edit = nullptr;
};

TEST_F(GradientButtonTest, ClicksWithTheMouseWithoutTakingFocus)
{
    QSignalSpy clicks(button, &GradientButton::clicked);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    edit->setFocus();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(button->hasFocus());
    // Focus remains in the line edit after the click.
    EXPECT_EQ(QApplication::focusWidget(), edit);

    // Keys do nothing, and a release outside is no click.
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(100, 20));
    // (500, 200) is outside the 336×56 button.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(500, 200));
    EXPECT_EQ(clicks.count(), 1);
}

// Mean blue of a column near the left edge, clear of the rounded corners and the caption.
double meanBlue(const QImage& image)
{
    double sum = 0;
    // A quarter of the height is skipped at top and bottom; column 12 lies left of the caption.
    const int margin = image.height() / 4;
    for (int y = margin; y < image.height() - margin; ++y)
        sum += image.pixelColor(12, y).blue();
    return sum / (image.height() - 2 * margin);
}

TEST_F(GradientButtonTest, DarkBlueAndBrighterUnderTheMouse)
{
    // Leave is sent first so the resting look is rendered whatever the real cursor position.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    ASSERT_FALSE(button->isHovered());
    const QImage rest = renderWidget(button, Qt::white);
    const QColor middle = rest.pixelColor(8, rest.height() / 2);
    EXPECT_GT(middle.blue(), middle.red() + 40);
    EXPECT_LT(middle.lightness(), 110);
    // Rounded corners: the very corner shows the ground.
    EXPECT_EQ(rest.pixelColor(0, 0), QColor(Qt::white));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(button, &enter);
    ASSERT_TRUE(button->isHovered());
    EXPECT_GT(meanBlue(renderWidget(button, Qt::white)), meanBlue(rest) + 20);
    QApplication::sendEvent(button, &leave);
    // After leaving, the render equals the resting image pixel for pixel, so hover leaves no
    // trace.
    EXPECT_EQ(renderWidget(button, Qt::white), rest);
}

TEST_F(GradientButtonTest, ShowsThePictureOfItsImageIndexAndALightCaption)
{
    // −1 selects no picture, so no red is drawn.
    button->setImageIndex(-1);
    EXPECT_EQ(countPixels(renderWidget(button), isStrongRed).count, 0);
    button->setImageIndex(1);  // the red cancel picture
    EXPECT_GT(countPixels(renderWidget(button), isStrongRed).count, 100);
    EXPECT_EQ(button->imageIndex(), 1);

    const auto light = [](QColor c) { return c.lightness() > 225; };
    const int withCaption = countPixels(renderWidget(button), light).count;
    button->setCaption(QString());
    // The caption alone accounts for more than 100 light pixels.
    EXPECT_GT(withCaption, countPixels(renderWidget(button), light).count + 100);

    // Bold even when the layout sets a plain font: the caption is as wide as its bold form.
    QFont plain = button->font();
    plain.setBold(false);
    plain.setPixelSize(20);
    button->setFont(plain);
    button->setImageIndex(-1);
    button->setCaption(QStringLiteral("Comenzar test de velocidad"));
    const QImage image = renderWidget(button);
    // left and right become the outermost columns with light (caption) pixels.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (light(image.pixelColor(x, y))) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    QFont heavy = plain;
    heavy.setBold(true);
    const int boldWidth = QFontMetrics(heavy).horizontalAdvance(button->caption());
    const int plainWidth = QFontMetrics(plain).horizontalAdvance(button->caption());
    // Guards that bold and plain widths differ enough for the tolerance below to tell them apart.
    ASSERT_GT(boldWidth, plainWidth + 4);
    // The tolerance is half the gap, so a match means the drawn caption is nearer its bold width
    // than its plain one.
    EXPECT_NEAR(right - left, boldWidth, (boldWidth - plainWidth) / 2);
}

}  // namespace
