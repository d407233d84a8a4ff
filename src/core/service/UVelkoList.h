#pragma once
// The base of the lists the service fills: the items it owns. A load is two steps: fetching the answer (a
// service job, run on the service worker's thread) and applying it to the list (on the thread that shows it).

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
    TVelkoList() = default;
    TVelkoList(const TVelkoList &) = delete;
    TVelkoList &operator=(const TVelkoList &) = delete;

    int Count() const { return static_cast<int>(FItemList.size()); }

protected:
    // The item at Index, or nullptr when Index is outside the list.
    TItem *Item(int Index) const
    {
        return Index >= 0 && Index < Count() ? FItemList[static_cast<std::size_t>(Index)].get() : nullptr;
    }

    std::vector<std::unique_ptr<TItem>> FItemList;
};
