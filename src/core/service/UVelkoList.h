#pragma once
// The base of the lists the service fills: the items it owns, and the communicator that loads them, shared
// with the program or made by the list for itself. A load is two steps: fetching the answer (a service job,
// on whichever thread owns the communicator) and applying it to the list (on the thread that shows it).

#include "USystrayCommunicator.h"
#include "UVelkoResponse.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// What the fetching step of a load brought: the service's answer, or why none could be read.
template <class TAnswer> struct TListFetch {
    std::optional<TAnswer> Answer;
    QString Failure;

    // Runs Call, which raises when no answer could be read.
    template <class TCall> static TListFetch From(TCall Call)
    {
        TListFetch fetched;
        try {
            fetched.Answer.emplace(Call());
        } catch (const std::exception &e) {
            fetched.Failure = ExceptionMessage(e);
        }
        return fetched;
    }
};

template <class TItem> class TVelkoList {
public:
    // A list filled only by applying what a service job fetched; it has no communicator of its own, so
    // its items only read.
    TVelkoList() : FCommunicator(nullptr) {}
    // A list on a shared communicator, which it does not own.
    explicit TVelkoList(TSystrayCommunicator *Communicator) : FCommunicator(Communicator) {}
    // A list with a communicator of its own, made from these values and released with the list.
    TVelkoList(const QString &UserName, const QString &Password, const QString &ServiceURL,
               const QString &PProxy)
        : FPrivateCommunicator(
              std::make_unique<TSystrayCommunicator>(UserName, Password, ServiceURL, PProxy)),
          FCommunicator(FPrivateCommunicator.get())
    {
    }
    virtual ~TVelkoList() = default;
    TVelkoList(const TVelkoList &) = delete;
    TVelkoList &operator=(const TVelkoList &) = delete;

    int Count() const { return static_cast<int>(FItemList.size()); }

    // Fetches the items from the service and replaces the old ones; never raises.
    virtual TVelkoResponse Load(bool TimedTask) = 0;

protected:
    TSystrayCommunicator *Communicator() const { return FCommunicator; }

    // The item at Index, or nullptr when Index is outside the list.
    TItem *Item(int Index) const
    {
        return Index >= 0 && Index < Count() ? FItemList[static_cast<std::size_t>(Index)].get() : nullptr;
    }

    // Declared before the items so that the items, which refer to it, go first.
    std::unique_ptr<TSystrayCommunicator> FPrivateCommunicator;
    TSystrayCommunicator *FCommunicator;
    std::vector<std::unique_ptr<TItem>> FItemList;
};
