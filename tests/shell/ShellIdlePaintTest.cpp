// The editor's windows while the host drives JUCE's loop, one effEditIdle after another, as the
// shell does for it: this program's main thread is the host's GUI thread. The idle that closes a
// menu, or deletes a window of ours, leaves no X event waiting for the next one to come in, and
// the area it uncovered shows the window beneath again after that idle and one more, without the
// pointer moving. Runs under Xvfb; skipped without a display.
#include "HostEventLoop.h"
#include "HostGuiCall.h"
#include "MessagePump.h"
#include "ScreenProbe.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

// The X11 declarations of JUCE's windowing, for a look at JUCE's connection.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{
// What the shell does for one effEditIdle.
void idle()
{
    HostGuiCall call;
    call.processPendingEvents();
}

// The X events that JUCE's connection has read from the server and not handled yet.
int eventsLeftWaiting()
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    return display != nullptr ? juce::X11Symbols::getInstance()->xEventsQueued(display, QueuedAlready) : 0;
}

// Idles as a host does, every 10 ms, until the condition holds or the deadline has passed.
template <typename Condition>
bool idleUntil(Condition condition, int timeoutMs = nelvo::test::kWaitMilliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        idle();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Whether the screen shows this colour all over the area.
bool screenShows(juce::Rectangle<int> area, std::uint32_t rgb)
{
    std::vector<std::uint32_t> pixels;
    if (!nelvo::test::grabScreenRect(area.getX(), area.getY(), area.getWidth(), area.getHeight(), pixels))
        return false;
    for (const auto pixel : pixels)
        if (pixel != rgb)
            return false;
    return true;
}

// Waits, without idling, until the screen shows what was already sent to the X server.
bool screenComesToShow(juce::Rectangle<int> area, std::uint32_t rgb)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nelvo::test::kWaitMilliseconds);
    while (!screenShows(area, rgb))
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// What the screen shows over the area, as a picture for a person to look at.
void takePicture(juce::Rectangle<int> area, const char* name)
{
    std::vector<std::uint32_t> pixels;
    if (!nelvo::test::grabScreenRect(area.getX(), area.getY(), area.getWidth(), area.getHeight(), pixels))
        return;
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            image.setPixelAt(x, y, juce::Colour(0xff000000u | pixels[(std::size_t)(y * area.getWidth() + x)]));
    juce::File file(nelvo::test::picturePath(name));
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

class Plain : public juce::Component
{
public:
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xffd02020)); }
};
constexpr std::uint32_t kPlain = 0xd02020;

juce::Component* otherDesktopWindow(juce::Component& own)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c != &own && c->isShowing())
            return c;
    return nullptr;
}
} // namespace

TEST(HostDrivenPainting, AnAreaAClosedMenuUncoveredIsPaintedInTheIdleThatClosedIt)
{
    if (!nelvo::test::haveDisplay())
        GTEST_SKIP() << "no X display";
    nelvo::test::prepareX11ForJuce();
    juce::ScopedJuceInitialiser_GUI gui;
    // The host drives JUCE's loop for the rest of the process, as while an editor is open.
    static auto* const hostDriven = new HostEventLoop();
    (void)hostDriven;

    Plain window;
    window.setBounds(100, 100, 400, 300);
    window.addToDesktop(0);
    ASSERT_TRUE(nelvo::test::withoutBackingStore(window.getPeer()->getNativeHandle()));
    window.setVisible(true);
    const auto windowArea = window.getScreenBounds();
    ASSERT_TRUE(idleUntil([&] { return screenShows(windowArea, kPlain); }));
    // The window has the keyboard, as the host's window has it when the user works in the editor.
    window.setWantsKeyboardFocus(true);
    window.toFront(true);
    ASSERT_TRUE(idleUntil([&] { return window.getPeer()->isFocused(); }));

    juce::PopupMenu menu;
    int id = 0;
    for (const char* item : {"Set rating", "Set author", "Add tag", "Remove tag", "Delete"})
        menu.addItem(++id, item);
    int chosen = -1;
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({150, 150, 1, 1}),
                       [&](int result) { chosen = result; });
    juce::Component::SafePointer<juce::Component> menuWindow;
    ASSERT_TRUE(idleUntil(
        [&]
        {
            menuWindow = otherDesktopWindow(window);
            return menuWindow != nullptr && nelvo::test::isOnScreen(*menuWindow);
        }));
    const auto menuArea = menuWindow->getScreenBounds();
    ASSERT_TRUE(windowArea.contains(menuArea)) << "the menu lies over the window";
    // The menu has been painted: what the screen shows there no longer changes.
    std::vector<std::uint32_t> before, now;
    ASSERT_TRUE(idleUntil(
        [&]
        {
            before.swap(now);
            return nelvo::test::grabScreenRect(menuArea.getX(), menuArea.getY(), menuArea.getWidth(),
                                               menuArea.getHeight(), now)
                   && now == before && !screenShows(menuArea, kPlain);
        }));

    takePicture(windowArea, "idle_menu_open.png");
    // A person points at the first item, waits until it is highlighted and clicks it; the pointer
    // stays where it is from then on.
    const juce::Rectangle<int> firstItem(menuArea.getX() + 4, menuArea.getY() + 6, menuArea.getWidth() - 8, 8);
    std::vector<std::uint32_t> unlit;
    ASSERT_TRUE(nelvo::test::grabScreenRect(firstItem.getX(), firstItem.getY(), firstItem.getWidth(),
                                            firstItem.getHeight(), unlit));
    nelvo::test::fakeMouseMove(firstItem.getCentreX(), firstItem.getCentreY());
    ASSERT_TRUE(idleUntil(
        [&]
        {
            std::vector<std::uint32_t> lit;
            return nelvo::test::grabScreenRect(firstItem.getX(), firstItem.getY(), firstItem.getWidth(),
                                               firstItem.getHeight(), lit)
                   && lit != unlit;
        }));
    // JUCE's menus take no click in their first quarter second: the click is repeated while the
    // menu is up.
    ASSERT_TRUE(idleUntil(
        [&]
        {
            if (menuWindow == nullptr)
                return true;
            nelvo::test::fakeMouseButton(1, true);
            nelvo::test::fakeMouseButton(1, false);
            return false;
        }));
    EXPECT_EQ(1, chosen);
    EXPECT_EQ(0, eventsLeftWaiting()) << "events wait for the next event to come in";
    idle();
    const bool painted = screenComesToShow(menuArea, kPlain);
    takePicture(windowArea, "idle_after_menu_command.png");
    EXPECT_TRUE(painted) << "the menu's pixels stay on the window";
}

// A window of ours over the editor that goes while a message is handled (the import dialog at the
// end of its job): the area it covered shows the window beneath again after that idle and one more.
TEST(HostDrivenPainting, AnAreaAWindowGoneInAMessageUncoveredIsPaintedInTheIdleThatDeletedIt)
{
    if (!nelvo::test::haveDisplay())
        GTEST_SKIP() << "no X display";
    nelvo::test::prepareX11ForJuce();
    juce::ScopedJuceInitialiser_GUI gui;
    static auto* const hostDriven = new HostEventLoop();
    (void)hostDriven;

    Plain window;
    window.setBounds(100, 100, 400, 300);
    window.addToDesktop(0);
    ASSERT_TRUE(nelvo::test::withoutBackingStore(window.getPeer()->getNativeHandle()));
    window.setVisible(true);
    const auto windowArea = window.getScreenBounds();
    ASSERT_TRUE(idleUntil([&] { return screenShows(windowArea, kPlain); }));

    struct Cover : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff2040c0)); }
    };
    auto cover = std::make_unique<Cover>();
    const juce::Rectangle<int> coverArea(150, 150, 200, 120);
    cover->setBounds(coverArea);
    cover->addToDesktop(0);
    cover->setVisible(true);
    ASSERT_TRUE(idleUntil([&] { return screenShows(coverArea, 0x2040c0); }));

    bool deleted = false;
    juce::MessageManager::callAsync(
        [&]
        {
            cover.reset();
            deleted = true;
        });
    ASSERT_TRUE(idleUntil([&] { return deleted; }));
    EXPECT_EQ(0, eventsLeftWaiting()) << "events wait for the next event to come in";
    idle();
    const bool painted = screenComesToShow(coverArea, kPlain);
    EXPECT_TRUE(painted) << "the deleted window's pixels stay on the window";
}
