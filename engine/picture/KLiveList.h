// KLiveList: the objects of one kind that are alive, in the order they were
// made, for code that must reach all of them (a picture that goes tells
// every sprite batch that holds it). Each object adds itself when it is
// made and removes itself when it goes; nothing here is owned.
#pragma once

#include <algorithm>
#include <vector>

template <typename T> class KLiveList {
  public:
    static void Add(T* item) { items().push_back(item); }
    // The first entry equal to the item goes; the order of the rest stays.
    static void Remove(T* item) {
        std::vector<T*>& all = items();
        const auto at = std::find(all.begin(), all.end(), item);
        if (at != all.end()) all.erase(at);
    }
    static const std::vector<T*>& Items() { return items(); }

  private:
    // Built on first use, so that an object made before the program's
    // entry point finds it, and never destroyed, so that one destroyed
    // after the program's end still does.
    static std::vector<T*>& items() {
        static std::vector<T*>* all = new std::vector<T*>();
        return *all;
    }
};
