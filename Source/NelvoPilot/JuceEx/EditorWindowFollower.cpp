// The X11 declarations of JUCE's windowing, for requests on JUCE's connection.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "EditorWindowFollower.h"

#include "NativeWindowRelations.h"
#include "PrivateXDisplay.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace
{
unsigned long NativeWindow(juce::ComponentPeer& peer)
{
    return (unsigned long)(juce::pointer_sized_uint)peer.getNativeHandle();
}

// Maps one of our top-level windows on top of its siblings (a window manager is asked to raise
// it, also when JUCE has mapped it already), on JUCE's connection: after what JUCE asked for the
// window before (its position), and before the next window of the walk.
void MapOnTop(juce::ComponentPeer& peer)
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    if (display == nullptr)
    {
        peer.setVisible(true);
        return;
    }
    juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xMapRaised(display, (::Window)NativeWindow(peer));
}

// Sends what JUCE has asked of the server so far (windows taken off the screen) now, not when
// JUCE next reads its connection.
void FlushJuce()
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xFlush(display);
}

// Where JUCE has the window among its top-level windows, the backmost first.
int DesktopIndex(const juce::Component& window)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent(i) == &window)
            return i;
    return -1;
}
} // namespace

// The one timer of every follower in the process. Between its walks, the X server tells its
// connection when a window that a follower follows (or one that holds it) is unmapped: the walk
// then runs at once, so that our windows leave the screen with the host's window, not up to a
// timer's interval after it.
class EditorWindowFollower::Walk : private juce::Timer, public std::enable_shared_from_this<Walk>
{
public:
    ~Walk() override
    {
        stopTimer();
        Unlisten();
    }

    static std::shared_ptr<Walk> Shared()
    {
        static std::weak_ptr<Walk> shared;
        auto walk = shared.lock();
        if (walk == nullptr)
        {
            walk = std::make_shared<Walk>();
            shared = walk;
        }
        return walk;
    }

    void Add(EditorWindowFollower& follower)
    {
        followers.addIfNotAlreadyThere(&follower);
        if (!isTimerRunning())
            startTimer(intervalMs);
    }

    void Remove(EditorWindowFollower& follower)
    {
        followers.removeAllInstancesOf(&follower);
        if (followers.isEmpty())
        {
            stopTimer();
            Unlisten();
            watched.clear();
            connection.reset();
        }
    }

private:
    struct Step
    {
        EditorWindowFollower* follower = nullptr;
        juce::ComponentPeer* own = nullptr;
        unsigned long followed = 0;
        // The step whose window this one follows, when that is one of ours in this walk.
        int leader = -1;
        bool viewable = false;
        bool known = false;
    };

    void timerCallback() override
    {
        const auto keep = shared_from_this();
        Follow();
        ServerEvents();
    }

    void Follow();

    // What the server has told the connection: a followed window unmapped makes the walk run now.
    // Bounded: the walk's own reads may bring the next events in.
    void ServerEvents()
    {
        const auto keep = shared_from_this();
        for (int round = 0; round < 3 && connection.has_value() && connection->display != nullptr; ++round)
        {
            bool unmapped = false, reparented = false;
            Nelvo::TakeWatchedEvents(unmapped, reparented);
            if (reparented)
                watched.clear();
            if (!unmapped)
                return;
            Follow();
        }
    }

    // JUCE's loop (the host's idle calls, in a host) reads the connection when the server has told
    // it something.
    void Listen()
    {
        const int descriptor = connection.has_value() && connection->display != nullptr
                                   ? ConnectionNumber(connection->display)
                                   : -1;
        if (descriptor == listened)
            return;
        Unlisten();
        if (descriptor < 0)
            return;
        listened = descriptor;
        juce::LinuxEventLoop::registerFdCallback(descriptor,
                                                 [weak = weak_from_this()](int)
                                                 {
                                                     if (auto walk = weak.lock())
                                                         walk->ServerEvents();
                                                 });
    }

    void Unlisten()
    {
        if (listened >= 0)
            juce::LinuxEventLoop::unregisterFdCallback(listened);
        listened = -1;
    }

    // Sorts items bottom first by where their followers' windows were stacked when last seen on
    // the screen; by JUCE's order of its windows when the server's is not known for every one of
    // them (one key for the whole set: two keys mixed can contradict each other).
    template <typename Item, typename FollowerOf>
    static void SortBottomFirst(std::vector<Item>& items, FollowerOf followerOf)
    {
        const bool ranked = std::all_of(items.begin(), items.end(),
                                        [&](const Item& item) { return followerOf(item).stackRank >= 0; });
        std::stable_sort(items.begin(), items.end(),
                         [&](const Item& a, const Item& b)
                         {
                             const auto& fa = followerOf(a);
                             const auto& fb = followerOf(b);
                             return ranked ? fa.stackRank < fb.stackRank
                                           : DesktopIndex(fa.window) < DesktopIndex(fb.window);
                         });
    }

    juce::Array<EditorWindowFollower*> followers;
    // Walks left that look at the order of windows that came back.
    int settling = 0;
    // The one connection to the X server that every read and request of the walks goes through,
    // held while windows follow (a connection that could not be opened is tried again at the
    // next walk).
    std::optional<Nelvo::PrivateXDisplay> connection;
    // The descriptor of the connection that JUCE's loop watches for us (-1: none).
    int listened = -1;
    // Followed windows (not ours) whose unmapping the server tells the connection of.
    std::set<unsigned long> watched;
};

void EditorWindowFollower::Walk::Follow()
{
    // What JUCE calls while a window is moved back may close windows, their followers with them,
    // and with the last of them the walk (the callers keep it).
    std::vector<Step> steps;
    for (auto* follower : juce::Array<EditorWindowFollower*>(followers))
    {
        auto* own = follower->window.getPeer();
        const auto followed = follower->FollowedWindow();
        if (!follower->window.isVisible() || own == nullptr || followed == 0)
        {
            Remove(*follower);
            continue;
        }
        steps.push_back({follower, own, followed});
    }
    if (steps.empty())
        return;
    if (!connection.has_value() || connection->display == nullptr)
    {
        Unlisten();
        connection.reset();
        connection.emplace(true);
    }
    Listen();

    // Whether each followed window shows. One of our windows that this walk takes off the screen
    // or brings back counts as it will be: the server has not seen JUCE's request yet.
    for (auto& step : steps)
        for (size_t i = 0; i < steps.size(); ++i)
            if (NativeWindow(*steps[i].own) == step.followed)
                step.leader = (int)i;
    // A window that cannot be read (no connection, a request that failed) is not known to show or
    // not: its followers are left as they are, neither hidden nor brought back.
    std::vector<bool> decided(steps.size(), false);
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].leader < 0)
        {
            if (watched.count(steps[i].followed) == 0 && Nelvo::WatchUnmapping(steps[i].followed))
                watched.insert(steps[i].followed);
            steps[i].known = Nelvo::ReadNativeWindowViewable(steps[i].followed, steps[i].viewable);
            decided[i] = true;
        }
    for (size_t round = 0; round < steps.size(); ++round)
        for (size_t i = 0; i < steps.size(); ++i)
            if (!decided[i] && decided[(size_t)steps[i].leader])
            {
                const auto& leader = steps[(size_t)steps[i].leader];
                steps[i].viewable = leader.viewable;
                steps[i].known = leader.known;
                decided[i] = true;
            }

    // Where the windows that stay on the screen are stacked: those that leave it later come back
    // in that order. Read while the window they belong to still shows, since a window manager
    // restacks what belonged to a window that is gone.
    std::vector<unsigned long> shown;
    std::vector<EditorWindowFollower*> shownFollowers;
    for (auto& step : steps)
        if (step.viewable && step.follower->onScreen)
        {
            shown.push_back(NativeWindow(*step.own));
            shownFollowers.push_back(step.follower);
        }
    std::vector<int> ranks;
    if (!shown.empty() && Nelvo::ReadStackingRanks(shown, ranks))
    {
        // For three walks after one came back, the windows on the screen stand in the order they
        // left in, else they are raised in that order, bottom first: JUCE maps a modal window
        // again itself as soon as the window it blocks shows, before this walk maps the others,
        // and stacks it below a modal window of its own that comes back on top of it; a window
        // manager takes each window in above the ones before.
        if (settling > 0)
        {
            --settling;
            std::vector<size_t> order;
            for (size_t i = 0; i < shownFollowers.size(); ++i)
                if (ranks[i] >= 0)
                    order.push_back(i);
            SortBottomFirst(order, [&](size_t i) -> const EditorWindowFollower& { return *shownFollowers[i]; });
            bool inOrder = true;
            for (size_t k = 1; k < order.size(); ++k)
                inOrder = inOrder && ranks[order[k - 1]] < ranks[order[k]];
            if (!inOrder)
                for (const auto i : order)
                    Nelvo::RaiseOwnWindow(shown[i]);
        }
        else
            for (size_t i = 0; i < shownFollowers.size(); ++i)
                shownFollowers[i]->stackRank = ranks[i];
    }

    // A host that showed its window again before a walk saw it hidden: a window manager that
    // forgot what belonged to that window while it was withdrawn takes it in above ours. Ours are
    // told again whose they are and raised, bottom first.
    std::vector<unsigned long> owners;
    for (auto* f : shownFollowers)
        owners.push_back(f->owner);
    bool belowOwner = false;
    if (!shown.empty() && Nelvo::ReadAnyStackedBelowOwner(shown, owners, belowOwner) && belowOwner)
    {
        std::vector<size_t> order;
        for (size_t i = 0; i < shownFollowers.size(); ++i)
            order.push_back(i);
        SortBottomFirst(order, [&](size_t i) -> const EditorWindowFollower& { return *shownFollowers[i]; });
        for (const auto i : order)
        {
            Nelvo::SetTransientFor(shown[i], owners[i]);
            Nelvo::RaiseOwnWindow(shown[i]);
        }
    }

    std::vector<Step*> comingBack;
    bool hid = false;
    for (auto& step : steps)
    {
        if (!step.known)
            continue;
        auto& f = *step.follower;
        const auto own = NativeWindow(*step.own);
        if (step.viewable && f.onScreen)
        {
            // JUCE stacks a modal window behind the window it blocks whenever it brings that one
            // to the front, and a host may raise its own window over ours.
            Nelvo::KeepUnmanagedWindowAbove(own, f.owner);
        }
        else if (step.viewable)
            comingBack.push_back(&step);
        else if (f.onScreen)
        {
            // It comes back where it last asked to be: the place JUCE last asked the server for
            // (kept in the window's size hints), not where a window manager holds it for a moment
            // (openbox takes a window in at the screen's corner and moves it where it asked to be
            // only afterwards) nor JUCE's own idea of its position (read from the server at such
            // a moment).
            f.onScreen = false;
            int x = 0, y = 0;
            f.hiddenAt = Nelvo::ReadAskedPlace(own, x, y)
                             ? juce::Desktop::getInstance().getDisplays().physicalToLogical(juce::Point<int>(x, y))
                             : f.window.getScreenPosition();
            step.own->setVisible(false);
            hid = true;
        }
        else
        {
            // JUCE also maps a modal window again on the way (while the window it belongs to is
            // off the screen): off the screen again.
            bool ownViewable = false;
            if (Nelvo::ReadNativeWindowViewable(own, ownViewable) && ownViewable)
            {
                step.own->setVisible(false);
                hid = true;
            }
        }
    }
    if (hid)
        FlushJuce();

    // Back in the order they were stacked when they left, bottom first (JUCE's order of its
    // windows where the server's is not known), each window after the one it belongs to, each
    // mapped on top of the ones before it: without a window manager it is then exposed whole; a
    // window manager raises the ones that JUCE has mapped again on the way too.
    SortBottomFirst(comingBack, [](const Step* step) -> const EditorWindowFollower& { return *step->follower; });
    // A window whose own window comes back in this walk too (a question over a chooser) comes
    // back in the next one, on top: JUCE stacks a modal window behind the window it blocks when it
    // learns that this one is mapped, which it learns after this walk.
    for (auto* step : comingBack)
    {
        if (!followers.contains(step->follower))
            continue;
        if (step->leader >= 0
            && std::find(comingBack.begin(), comingBack.end(), &steps[(size_t)step->leader]) != comingBack.end())
            continue;
        auto& f = *step->follower;
        const auto own = NativeWindow(*step->own);
        f.onScreen = true;
        settling = 3;
        // Where it was: JUCE may have moved it while it was off the screen (placed anew by a
        // window manager after JUCE mapped it on the way), and a window manager places it by the
        // position JUCE gives it.
        if (f.window.getScreenPosition() != f.hiddenAt)
        {
            f.window.setTopLeftPosition(f.hiddenAt);
            if (!followers.contains(&f) || f.window.getPeer() != step->own)
                continue;
        }
        // The window manager forgot the state of the window while it was withdrawn.
        Nelvo::SetSkipTaskbar(own);
        MapOnTop(*step->own);
    }
}

EditorWindowFollower::EditorWindowFollower(juce::Component& w) : window(w) {}

EditorWindowFollower::~EditorWindowFollower()
{
    if (walk != nullptr)
        walk->Remove(*this);
}

unsigned long EditorWindowFollower::FollowedWindow() const
{
    auto* peer = followedPart != nullptr ? followedPart->getPeer() : nullptr;
    return peer != nullptr ? NativeWindow(*peer) : 0;
}

void EditorWindowFollower::Opened(juce::Component* part)
{
    // One connection for what is read and set here.
    const Nelvo::PrivateXDisplay connection;
    onScreen = true;
    stackRank = -1;
    auto* own = window.getPeer();
    followedPart = part != nullptr && part->getPeer() != own ? part : nullptr;
    if (own != nullptr)
        Nelvo::SetSkipTaskbar(NativeWindow(*own));
    const auto followed = FollowedWindow();
    if (followed == 0 || own == nullptr)
    {
        if (walk != nullptr)
            walk->Remove(*this);
        return;
    }
    owner = Nelvo::HostTopLevelWindowOf(followed);
    Nelvo::SetTransientFor(NativeWindow(*own), owner);
    if (walk == nullptr)
        walk = Walk::Shared();
    walk->Add(*this);
}
