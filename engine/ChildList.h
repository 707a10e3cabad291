#pragma once

#include "engine/NameOrder.h"
#include "engine/NodeRef.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace boxmoor {

// The children of one kind of a folder, in name order, held one reference
// each. They are kept in runs of at most kMaxRun: a name is found by two
// binary searches, and an insert or a removal moves the nodes of one run and
// now and then the list of runs, never every child after it. So n changes
// among N children cost about n log N where one sorted vector cost n x N.
template <typename Node> class ChildList {
public:
    using Ref = NodeRef<Node>;
    // A power of two: a run grown by doubling reaches it without spare room.
    static constexpr std::size_t kMaxRun = 512;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Ref;
        using difference_type = std::ptrdiff_t;
        using pointer = const Ref*;
        using reference = const Ref&;

        Iterator() = default;
        reference operator*() const { return (*m_runs)[m_run][m_at]; }
        pointer operator->() const { return &**this; }
        Iterator& operator++() {
            if (++m_at == (*m_runs)[m_run].size()) {
                ++m_run;
                m_at = 0;
            }
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& other) const {
            return m_run == other.m_run && m_at == other.m_at;
        }

    private:
        friend class ChildList;
        Iterator(const std::vector<std::vector<Ref>>* runs, std::size_t run)
            : m_runs(runs), m_run(run) {}

        const std::vector<std::vector<Ref>>* m_runs = nullptr;
        std::size_t m_run = 0;
        std::size_t m_at = 0;
    };

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    Iterator begin() const { return Iterator(&m_runs, 0); }
    Iterator end() const { return Iterator(&m_runs, m_runs.size()); }

    Node* Find(std::string_view name) const {
        const Place place = PlaceOf(name);
        return place.found ? m_runs[place.run][place.at].get() : nullptr;
    }

    // False when a child of that name is there already.
    bool Insert(Ref node) {
        // Loading and building add children in name order mostly: they go at
        // the end, filling each run before starting the next.
        if (m_runs.empty() || CompareNames(m_runs.back().back()->name, node->name) < 0) {
            if (m_runs.empty() || m_runs.back().size() == kMaxRun)
                m_runs.emplace_back();
            m_runs.back().push_back(std::move(node));
            ++m_size;
            return true;
        }
        Place place = PlaceOf(node->name);
        if (place.found)
            return false;
        if (m_runs[place.run].size() == kMaxRun) {
            Split(place.run);
            if (place.at > kMaxRun / 2) {
                ++place.run;
                place.at -= kMaxRun / 2;
            }
        }
        std::vector<Ref>& run = m_runs[place.run];
        run.insert(run.begin() + static_cast<std::ptrdiff_t>(place.at), std::move(node));
        ++m_size;
        return true;
    }

    // The child's reference, or null when node is not one of them. The node
    // must carry the name it was inserted under.
    Ref Detach(const Node* node) {
        const Place place = PlaceOf(node->name);
        if (!place.found || m_runs[place.run][place.at].get() != node)
            return {};
        std::vector<Ref>& run = m_runs[place.run];
        Ref kept = std::move(run[place.at]);
        run.erase(run.begin() + static_cast<std::ptrdiff_t>(place.at));
        --m_size;
        Tidy(place.run);
        return kept;
    }

    // Takes the place of all children; sorted holds them in name order, no
    // two of one name.
    void Assign(std::vector<Ref> sorted) {
        m_runs.clear();
        m_size = sorted.size();
        if (sorted.size() <= kMaxRun) {
            if (!sorted.empty())
                m_runs.push_back(std::move(sorted));
            return;
        }
        m_runs.reserve((sorted.size() + kMaxRun - 1) / kMaxRun);
        for (auto first = sorted.begin(); first != sorted.end();) {
            const auto last = first + std::min<std::ptrdiff_t>(sorted.end() - first, kMaxRun);
            m_runs.emplace_back(std::make_move_iterator(first), std::make_move_iterator(last));
            first = last;
        }
    }

private:
    // Where name is or would go: a run and a position in it; an insert
    // after every child goes at the end of the last run.
    struct Place {
        std::size_t run = 0;
        std::size_t at = 0;
        bool found = false;
    };

    Place PlaceOf(std::string_view name) const {
        if (m_runs.empty())
            return {};
        const auto run = std::partition_point(
            m_runs.begin(), m_runs.end() - 1,
            [name](const std::vector<Ref>& r) { return CompareNames(r.back()->name, name) < 0; });
        const auto at = std::partition_point(run->begin(), run->end(), [name](const Ref& child) {
            return CompareNames(child->name, name) < 0;
        });
        return {static_cast<std::size_t>(run - m_runs.begin()),
                static_cast<std::size_t>(at - run->begin()),
                at != run->end() && CompareNames((*at)->name, name) == 0};
    }

    void Split(std::size_t index) {
        std::vector<Ref>& run = m_runs[index];
        const auto middle = run.begin() + kMaxRun / 2;
        std::vector<Ref> upper(std::make_move_iterator(middle), std::make_move_iterator(run.end()));
        run.erase(middle, run.end());
        m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(upper));
    }

    // After a removal: an empty run goes; a small one joins its neighbour
    // when the two fit in half a run, so that removals leave neither many
    // runs nor much spare room.
    void Tidy(std::size_t index) {
        const auto at = m_runs.begin() + static_cast<std::ptrdiff_t>(index);
        if (at->empty()) {
            m_runs.erase(at);
            return;
        }
        if (at->size() >= kMaxRun / 4 || m_runs.size() == 1)
            return;
        const auto first = index + 1 < m_runs.size() ? at : at - 1;
        const auto second = first + 1;
        if (first->size() + second->size() > kMaxRun / 2)
            return;
        first->insert(first->end(), std::make_move_iterator(second->begin()),
                      std::make_move_iterator(second->end()));
        m_runs.erase(second);
    }

    std::vector<std::vector<Ref>> m_runs; // none empty
    std::size_t m_size = 0;
};

} // namespace boxmoor
