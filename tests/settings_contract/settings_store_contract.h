#pragma once

// What every SettingsStore promises, checked on each binding against its real storage in a
// private place: compiled into each binding's test program, which instantiates it with a fixture
// of its own (qt_services/settings_store_test.cpp, win32/registry_settings_store_test.cpp). The
// fixture, a ::testing::Test, gives:
//
//   std::unique_ptr<SettingsStore> newStore() const;  a store of the binding on the private
//       place, which every test starts empty
//   void emptyPlace();  empties the private place again, as every test starts
//   ::testing::AssertionResult holdsNothing() const;  nothing has been made in the private place
//   std::string place() const;  the words for where the binding keeps "Vantor"'s settings, which
//       a location must hold, beside the section and the key, for a person to find them
//   static std::vector<StagedFailure<Fixture>> readFailures();  ways to make a read fail
//   static std::vector<StagedFailure<Fixture>> writeFailures();  ways to make a write fail
//
// The details of each binding's storage (the INI file's lines, locks and replacement, the
// registry's value types) are checked in its own file.

#include "platform/services/platform_error.h"
#include "platform/services/settings_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nuvra::test {

// A breakage of the binding's private place that makes a store call fail.
template <typename Fixture> struct StagedFailure {
    const char* name;
    // Breaks the place, which holds the text " 7" for Hcolor, and returns what the error must
    // say: where and why.
    std::function<std::string(Fixture&)> stage;
    // Makes the call while the breakage bites; false when the breakage cannot be staged here.
    std::function<bool(Fixture&, const std::function<void()>&)> run;
};

// Makes the call as it is, for a breakage that bites by itself.
template <typename Fixture> bool callAsItIs(Fixture&, const std::function<void()>& call) {
    call();
    return true;
}

inline ::testing::AssertionResult holdsText(const std::string& text, const std::string& part) {
    if (text.find(part) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" does not hold \"" << part << "\"";
}

template <typename Fixture> class SettingsStoreContract : public Fixture {
protected:
    // Runs call under each failure of the list, each on a place of its own holding " 7" for Hcolor,
    // and checks the PlatformError it throws; then, when given, afterwards with the value Hcolor
    // read as before the call. Returns the names of the failures it could not stage.
    std::vector<std::string>
    checkFailures(const std::vector<StagedFailure<Fixture>>& failures,
                  const std::function<void(SettingsStore&)>& call,
                  const std::function<void(SettingsStore&, const std::string&)>& afterwards) {
        std::vector<std::string> unstaged;
        for (const StagedFailure<Fixture>& failure : failures) {
            SCOPED_TRACE(failure.name);
            this->emptyPlace();
            const std::unique_ptr<SettingsStore> store = this->newStore();
            store->writeSetting("Vantor", "Hands", "Hcolor", " 7");
            const std::string cause = failure.stage(*this);
            const std::string before =
                afterwards ? store->readSetting("Vantor", "Hands", "Hcolor") : std::string();
            std::string message;
            bool threw = false;
            const bool ran = failure.run(*this, [&] {
                try {
                    call(*store);
                } catch (const PlatformError& e) {
                    threw = true;
                    message = e.what();
                }
            });
            if (!ran) {
                unstaged.push_back(failure.name);
                continue;
            }
            EXPECT_TRUE(threw) << "the call did not throw";
            EXPECT_TRUE(holdsText(message, cause));
            if (afterwards)
                afterwards(*store, before);
        }
        return unstaged;
    }
};
TYPED_TEST_SUITE_P(SettingsStoreContract);

TYPED_TEST_P(SettingsStoreContract, TextsComeBackExactlyAlsoThroughAnotherStore) {
    // The colour texts, then texts with blanks, quotes, the characters INI files and the registry
    // treat specially, other scripts, characters outside the BMP, and a NUL.
    const std::vector<std::string> texts{" 0",
                                         " 7",
                                         " 12",
                                         "-3",
                                         "5",
                                         "",
                                         " 7 ",
                                         "\"7\"",
                                         "1, 2",
                                         "a;b=c",
                                         "a;b=c\\d",
                                         "@x",
                                         "é\\n",
                                         "caffè, perché",
                                         "часы ⏰ 🕒",
                                         "two\nlines",
                                         std::string("nul\0inside", 10)};
    const std::unique_ptr<SettingsStore> store = this->newStore();
    for (const std::string& text : texts) {
        SCOPED_TRACE("\"" + text + "\"");
        store->writeSetting("Vantor", "Hands", "Hcolor", text);
        EXPECT_EQ(store->readSetting("Vantor", "Hands", "Hcolor"), text);
        EXPECT_EQ(this->newStore()->readSetting("Vantor", "Hands", "Hcolor"), text);
    }
}

TYPED_TEST_P(SettingsStoreContract, AnAbsentKeyOrSectionReadsAsEmptyAndReadingCreatesNothing) {
    const std::unique_ptr<SettingsStore> store = this->newStore();
    EXPECT_EQ(store->readSetting("Vantor", "Hands", "Hcolor"), "");
    EXPECT_TRUE(this->holdsNothing()) << "reading must not create anything";

    store->writeSetting("Vantor", "Hands", "Mcolor", " 3");
    EXPECT_EQ(store->readSetting("Vantor", "Hands", "Hcolor"), "");
    EXPECT_EQ(store->readSetting("Vantor", "Other", "Mcolor"), "");
}

TYPED_TEST_P(SettingsStoreContract, AWriteLeavesTheOtherKeysAndSectionsAsTheyWere) {
    const std::unique_ptr<SettingsStore> store = this->newStore();
    store->writeSetting("Vantor", "Hands", "Hcolor", " 1");
    store->writeSetting("Vantor", "Hands", "Mcolor", " 2");
    store->writeSetting("Vantor", "Window", "Hcolor", " 3");
    store->writeSetting("Vantor", "Hands", "Hcolor", " 7");

    const std::unique_ptr<SettingsStore> later = this->newStore();
    EXPECT_EQ(later->readSetting("Vantor", "Hands", "Hcolor"), " 7");
    EXPECT_EQ(later->readSetting("Vantor", "Hands", "Mcolor"), " 2");
    EXPECT_EQ(later->readSetting("Vantor", "Window", "Hcolor"), " 3");
}

TYPED_TEST_P(SettingsStoreContract, ALocationNamesThePlaceTheSectionAndTheKey) {
    const std::unique_ptr<SettingsStore> store = this->newStore();
    for (const std::string key : {"Hcolor", "Mcolor", "Scolor"}) {
        SCOPED_TRACE(key);
        const std::string location = store->location("Vantor", "Hands", key);
        EXPECT_TRUE(holdsText(location, this->place()));
        EXPECT_TRUE(holdsText(location, "Hands"));
        EXPECT_TRUE(holdsText(location, key));
    }
}

// Taken for an absent value, a store that cannot be read would have the next close overwrite
// what it could not read.
TYPED_TEST_P(SettingsStoreContract, AStoreThatCannotBeReadIsAnErrorNamingThePlaceAndTheCause) {
    const std::vector<std::string> unstaged = this->checkFailures(
        TypeParam::readFailures(),
        [](SettingsStore& store) { store.readSetting("Vantor", "Hands", "Hcolor"); }, nullptr);
    if (!unstaged.empty())
        GTEST_SKIP() << "cannot be staged here: " << ::testing::PrintToString(unstaged);
}

TYPED_TEST_P(SettingsStoreContract, AFailedWriteNamesThePlaceAndTheCauseAndKeepsTheOldValue) {
    // Long enough to go past a file size limit that cuts a write short.
    const std::string value(4000, '7');
    const std::vector<std::string> unstaged = this->checkFailures(
        TypeParam::writeFailures(),
        [&](SettingsStore& store) { store.writeSetting("Vantor", "Hands", "Hcolor", value); },
        [](SettingsStore& store, const std::string& before) {
            EXPECT_EQ(store.readSetting("Vantor", "Hands", "Hcolor"), before);
        });
    if (!unstaged.empty())
        GTEST_SKIP() << "cannot be staged here: " << ::testing::PrintToString(unstaged);
}

REGISTER_TYPED_TEST_SUITE_P(SettingsStoreContract, TextsComeBackExactlyAlsoThroughAnotherStore,
                            AnAbsentKeyOrSectionReadsAsEmptyAndReadingCreatesNothing,
                            AWriteLeavesTheOtherKeysAndSectionsAsTheyWere,
                            ALocationNamesThePlaceTheSectionAndTheKey,
                            AStoreThatCannotBeReadIsAnErrorNamingThePlaceAndTheCause,
                            AFailedWriteNamesThePlaceAndTheCauseAndKeepsTheOldValue);

} // namespace nuvra::test
