/*
 * Keeps one page widget for each tab, at the same index in m_pages as in the tab bar. The tab bar
 * holds the current index; its change signal runs showCurrentPage(), which shows that page and
 * hides the rest. Pages fill the whole control, so the strip is raised above them whenever they
 * change.
 */
#include "common/tabcontrol.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace Tavix {

TabControl::TabControl(QWidget *parent)
    : QWidget(parent)
    , m_tabBar(new QTabBar(this))
{
    m_tabBar->setObjectName(QStringLiteral("tabStrip"));
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    connect(m_tabBar, &QTabBar::currentChanged, this, &TabControl::showCurrentPage);
}

QWidget *TabControl::addPage(const QString &caption)
{
    auto *newPage = new QWidget(this);
    newPage->setObjectName(QStringLiteral("tabPage%1").arg(m_pages.size()));
    newPage->setGeometry(rect());
    // Appended before addTab(), because the first tab becomes current at once and runs
    // showCurrentPage().
    m_pages.append(newPage);
    m_tabBar->addTab(caption);
    m_tabBar->raise();
    // Later tabs do not change the current index, so this call is what hides their new page.
    showCurrentPage();
    return newPage;
}

// An index out of range gives a null pointer.
QWidget *TabControl::page(int index) const { return m_pages.value(index); }
int TabControl::count() const { return m_pages.size(); }
int TabControl::currentIndex() const { return m_tabBar->currentIndex(); }
void TabControl::setCurrentIndex(int index) { m_tabBar->setCurrentIndex(index); }

void TabControl::showCurrentPage()
{
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(i == m_tabBar->currentIndex());
    m_tabBar->raise();
}

void TabControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_tabBar->setGeometry(0, 0, width(), m_tabBar->sizeHint().height());
    for (QWidget *p : std::as_const(m_pages))
        p->setGeometry(rect());
}

void TabControl::paintEvent(QPaintEvent *)
{
    // The panel below the tab strip; the pages themselves are transparent.
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    const int stripHeight = m_tabBar->sizeHint().height();
    // The frame starts one pixel inside the strip, so the front tab joins it: a strip 30 high puts
    // its top at 29.
    frame.rect = rect().adjusted(0, stripHeight - 1, 0, 0);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = m_tabBar->sizeHint();
    frame.tabBarRect = QRect(0, 0, m_tabBar->sizeHint().width(), stripHeight);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

} // namespace Tavix
