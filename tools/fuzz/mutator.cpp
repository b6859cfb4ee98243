/*
 * A deterministic mutator for fuzz inputs. A 64-bit xorshift* state picks every choice through
 * Below(). Mutate stacks one to four MutateOnce rounds on a copy of the input. Each round applies
 * one of thirteen weighted edits: bit flips, token insertion, huge repeats, deep nesting, long
 * paths, deletes, duplicates and splices with a second input. Token() draws from the format's
 * structure tokens or from a fixed table of malformed text bytes. The state is only advanced by
 * Next(), so the same seed and the same inputs give the same outputs.
 */
#include "mutator.h"

#include <algorithm>

namespace orva::fuzz {

namespace {

// Byte strings that break text decoders: overlong and truncated UTF-8, encoded surrogates,
// bytes that are never UTF-8, and lone UTF-16 surrogates in both byte orders.
const char* const kBadText[] = {"\xC0\x80", "\xE0\x80", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80", "\xFF\xFE",
                                "\xFE\xFF", "\xEF\xBB\xBF", "\x00\xD8", "\xD8\x00", "\x00\xDC\x41\x00", "\x80",
                                "\xF4\x90\x80\x80", "\xC3"};
// Lengths are given explicitly because several entries contain NUL bytes, which a C-string length
// would cut short. This array must keep the same count and order as kBadText.
const size_t kBadTextSizes[] = {2, 2, 3, 5, 2, 2, 3, 2, 2, 4, 1, 4, 1};

}  // namespace

// The seed is scrambled by a multiply and add before use, so neighbouring seeds start from
// unrelated states.
Mutator::Mutator(uint64_t seed, std::vector<std::string> tokens)
    : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull), tokens_(std::move(tokens)) {
    // A zero state would stay zero under xorshift forever, so it is replaced by 1.
    if (state_ == 0) state_ = 1;
}

uint64_t Mutator::Next() {
    // xorshift64*
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
}

std::string Mutator::Token() {
    // With no tokens, and otherwise one time in four, a malformed text piece is returned instead
    // of a format token.
    if (tokens_.empty() || Below(4) == 0) {
        const size_t i = Below(sizeof(kBadText) / sizeof(kBadText[0]));
        return std::string(kBadText[i], kBadTextSizes[i]);
    }
    return tokens_[Below(tokens_.size())];
}

std::string Mutator::Mutate(const std::string& input, const std::string& other, size_t maxSize) {
    std::string data = input;
    // One to four rounds per call.
    const size_t rounds = 1 + Below(4);
    for (size_t i = 0; i < rounds; ++i) {
        MutateOnce(data, other);
        // The cap is applied after every round, so a huge repeat in an early round cannot feed
        // further growth.
        if (data.size() > maxSize) data.resize(maxSize);
    }
    return data;
}

void Mutator::MutateOnce(std::string& data, const std::string& other) {
    // The edit position is anywhere from 0 to size inclusive, so insertions can land at the end.
    const size_t at = Below(data.size() + 1);
    // Thirteen outcomes: cases 0–1, 4–5 and the default get double or more weight through shared
    // labels.
    switch (Below(13)) {
        case 0:  // flip one to eight bits
        case 1: {
            if (data.empty()) break;
            const size_t flips = 1 + Below(8);
            for (size_t i = 0; i < flips; ++i) data[Below(data.size())] ^= static_cast<char>(1u << Below(8));
            break;
        }
        case 2: {  // a byte of an interesting value
            if (data.empty()) break;
            const char values[] = {'\0', '\x7F', '\x80', '\xFF', '\x01', '\x20', '0', '9'};
            data[Below(data.size())] = values[Below(sizeof(values))];
            break;
        }
        case 3:  // truncation
            data.resize(at);
            break;
        case 4:  // a structure token
        case 5:
            data.insert(at, Token());
            break;
        case 6: {  // a huge repeat of a slice or a token
            // The slice is 1 to min(64, bytes left from at) long. When at is the end, min(at,
            // size-1) makes one byte left. For example, size 10 and at 4 leave 6 bytes, giving a
            // length of 1..6.
            const size_t length = data.empty() ? 0 : 1 + Below(std::min<size_t>(64, data.size() - std::min(at, data.size() - 1)));
            // At the end of the data, or on empty data, a token is repeated instead of a slice.
            const std::string slice = length == 0 || at >= data.size() ? Token() : data.substr(at, length);
            // One time in three the count scales inversely with the slice, keeping the repeat near
            // 100 KB. A 9-byte slice allows up to 10001 copies. Otherwise 2..65 copies are made.
            const size_t times = Below(3) == 0 ? 1 + Below(100000 / (slice.size() + 1) + 1) : 2 + Below(64);
            std::string repeated;
            repeated.reserve(slice.size() * times);
            for (size_t i = 0; i < times; ++i) repeated += slice;
            data.insert(std::min(at, data.size()), repeated);
            break;
        }
        case 7:  // NULs
            data.insert(at, std::string(1 + Below(4), '\0'));
            break;
        case 8: {  // deep nesting with the format's opening tokens
            const std::string open = tokens_.empty() ? std::string("[") : tokens_[Below(std::min<size_t>(tokens_.size(), 4))];
            // Depth is either 100–1099 or 10000–109999 repetitions.
            const size_t depth = Below(2) == 0 ? 100 + Below(1000) : 10000 + Below(100000);
            std::string nested;
            // Growth stops at 1 MiB, whatever depth was drawn.
            for (size_t i = 0; i < depth && nested.size() < (1u << 20); ++i) nested += open;
            data.insert(at, nested);
            break;
        }
        case 9: {  // delete a range
            if (data.empty()) break;
            const size_t from = Below(data.size());
            // Erases 1 to min(256, bytes left from `from`) bytes, so it never runs past the end.
            data.erase(from, 1 + Below(std::min<size_t>(256, data.size() - from)));
            break;
        }
        case 10: {  // splice with the other input
            if (other.empty()) break;
            const size_t from = Below(other.size());
            // Everything after `at` is dropped and replaced by a piece of `other` running from
            // `from` for 1..rest bytes.
            data = data.substr(0, std::min(at, data.size())) + other.substr(from, 1 + Below(other.size() - from));
            break;
        }
        case 11: {  // a path around the lengths where joins and Windows change their rules
            const size_t lengths[] = {240 + Below(30), 300 + Below(200), 32700 + Below(200)};
            const size_t length = lengths[Below(3)];
            const char* const separators[] = {"\\", "/"};
            std::string path = Below(2) == 0 ? "C:\\" : "";
            // Components are added until the target length is reached. The final separator can
            // overshoot it by up to 61 characters.
            while (path.size() < length) {
                if (Below(8) == 0) {
                    path += "..";
                } else {
                    path += std::string(1 + Below(60), static_cast<char>('a' + Below(26)));
                }
                path += separators[Below(2)];
            }
            data.insert(at, path);
            break;
        }
        default: {  // duplicate a range in place
            if (data.empty()) break;
            const size_t from = Below(data.size());
            const std::string piece = data.substr(from, 1 + Below(std::min<size_t>(512, data.size() - from)));
            // The copied piece goes to a fresh random position, not necessarily next to its
            // source.
            data.insert(Below(data.size() + 1), piece);
            break;
        }
    }
}

}  // namespace orva::fuzz
