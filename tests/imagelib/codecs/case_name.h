// Names for parameterised test cases: the case's name field with every
// character that is not a letter or digit turned into '_'.
#pragma once

#include <cctype>
#include <string>

struct CaseName {
    template <class Info> std::string operator()(const Info& info) const {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    }
};
