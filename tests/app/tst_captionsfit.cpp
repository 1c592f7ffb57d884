// Every caption of every window fits its control in the program's font:
// the controls keep their twips sizes, so a face too wide for them cuts
// captions off ("Document Titl", "Column").

#include "app/mainwindow.h"
#include "common/applicationfont.h"
#include "common/messagebox.h"
#include "delivery/deliveryqueue.h"
#include "dialogs/fontdialog.h"
#include "dialogs/colordialog.h"
#include "dialogs/formsdialog.h"
#include "dialogs/imagedialog.h"
#include "editors/setpathsdialog.h"
#include "support/pastefixture.h"
#include "support/recordingdelivery.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <functional>

using namespace Tavix;

namespace {

// The ampersand marks the key of a caption and is not drawn, so it is dropped before measuring:
// "&Paste" is measured as "Paste".
QString shownText(QString text) { return text.remove(u'&'); }

QString where(const QWidget *widget)
{
    // Reading the text as a property serves labels and buttons alike. A fault then begins like
    // frmMain.cmdH1 "H1".
    return widget->window()->objectName() + u'.' + widget->objectName() + QStringLiteral(" \"")
        + shownText(widget->property("text").toString()) + u'"';
}

// The button's caption with the margins the style draws around it.
int buttonNeeds(const QPushButton *button)
{
    const QStyle *style = button->style();
    // The margin counts once and the frame twice, for the left and the right side: 50 px of text,
    // a margin of 6 and a frame of 2 need 60 px.
    return button->fontMetrics().horizontalAdvance(shownText(button->text()))
        + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
        + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
}

// A label's text where the label draws it, in its parent's coordinates.
QRect labelText(const QLabel *label)
{
    const QRect inside
        = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    // The rectangle may come out wider than the label. Alignment decides where the excess goes:
    // right-aligned text runs out on the left.
    const QRect text = label->style()->itemTextRect(
        label->fontMetrics(), inside, int(label->alignment()), label->isEnabled(), shownText(label->text()));
    return text.translated(label->pos());
}

// Gathers the faults instead of stopping at the first. findChildren goes through all levels, so
// controls on tab pages that are not in front are measured too.
QStringList captionsCutOff(const QWidget *window)
{
    QStringList faults;
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        if (!button->text().isEmpty() && buttonNeeds(button) > button->width())
            faults << QStringLiteral("%1 needs %2 px, has %3")
                          .arg(where(button))
                          .arg(buttonNeeds(button))
                          .arg(button->width());
    }
    for (const QAbstractButton *box : window->findChildren<QAbstractButton *>()) {
        // Push buttons were measured above; here the size hint is used, since it includes the
        // indicator and the gap beside it.
        if ((qobject_cast<const QCheckBox *>(box) || qobject_cast<const QRadioButton *>(box))
            && box->sizeHint().width() > box->width())
            faults << QStringLiteral("%1 needs %2 px, has %3")
                          .arg(where(box))
                          .arg(box->sizeHint().width())
                          .arg(box->width());
    }
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        const QRect text = labelText(label);
        // Both ends are compared in the parent's coordinates, as the text can run out on either
        // side. Such a label is reported once and skips the check against its siblings.
        if (text.left() < label->x() || text.right() > label->geometry().right()) {
            faults << QStringLiteral("%1 needs %2 px, has %3").arg(where(label)).arg(text.width()).arg(label->width());
            continue;
        }
        // A label that sizes itself must still end before the next control.
        for (const QWidget *sibling : label->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // isHidden, not isVisible: a control on a page behind another is not visible yet still
            // takes its room there.
            if (sibling != label && !sibling->isHidden() && sibling->geometry().intersects(text))
                faults << QStringLiteral("%1 runs into %2").arg(where(label), sibling->objectName());
        }
    }
    return faults;
}

using WindowMaker = std::function<std::unique_ptr<QWidget>()>;

} // namespace

Q_DECLARE_METATYPE(WindowMaker)

class TestCaptionsFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        MessageBox::setTestMode(true);
        // Comes before the first window is made, so that all of them are measured in the program's
        // font.
        useApplicationFont();
    }
    void theFaceIsInstalled();
    void everyCaptionFits_data();
    void everyCaptionFits();

private:
    RecordingDelivery m_delivery;
    DeliveryQueue m_queue { m_delivery, DeliveryQueue::Threading::InPlace };
    Testing::PasteFixture m_paste;
    QWidget m_owner;
    ProgramPaths m_paths;
};

// QFontInfo tells the face actually found; QFont::family would only repeat the name that was asked
// for.
void TestCaptionsFit::theFaceIsInstalled()
{
    // fonts-liberation; without it another face stands in, and the captions
    // below are measured in that one.
    QCOMPARE(QFontInfo(applicationFont()).family(), QStringLiteral("Liberation Sans Narrow"));
    QCOMPARE(QApplication::font().pointSizeF(), 8.0);
}

void TestCaptionsFit::everyCaptionFits_data()
{
    // The column holds makers rather than windows, so that each window is made only for its own
    // row and is gone before the next.
    QTest::addColumn<WindowMaker>("make");
    QTest::newRow("frmMain") << WindowMaker([this] { return std::make_unique<MainWindow>(m_queue, m_delivery); });
    QTest::newRow("frmImage") << WindowMaker([this] { return std::make_unique<ImageDialog>(&m_owner); });
    QTest::newRow("frmFont") << WindowMaker([this] { return std::make_unique<FontDialog>(&m_owner, FontMode::Font); });
    QTest::newRow("frmHexColor") << WindowMaker(
        [this] { return std::make_unique<ColorDialog>(&m_owner, m_paste.paste); });
    QTest::newRow("frmHtmlForm") << WindowMaker(
        [this] { return std::make_unique<FormsDialog>(&m_owner, m_paste.paste); });
    QTest::newRow("FrmSetpaths") << WindowMaker([this] { return std::make_unique<SetPathsDialog>(QString(), m_paths, &m_owner); });
}

void TestCaptionsFit::everyCaptionFits()
{
    QFETCH(WindowMaker, make);
    const std::unique_ptr<QWidget> window = make();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QStringList faults = captionsCutOff(window.get());
    // All faults go into one message, so a single run shows the whole list for the window.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestCaptionsFit)
#include "tst_captionsfit.moc"
