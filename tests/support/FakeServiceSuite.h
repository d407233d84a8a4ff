#pragma once
// A GoogleTest suite whose tests share one fake service program with the basic scenario
// (tests/data/fake/basic.json), put back to the scenario's state before each test. Base is the fixture it
// builds on; its SetUp runs first. For the test programs that define ZN_FAKE_SERVICE and ZN_TEST_DATA.

#include "FakeService.h"

#include <gtest/gtest.h>

#include <memory>

template <typename Base = ::testing::Test> class FakeServiceSuite : public Base {
protected:
    static void SetUpTestSuite()
    {
        fake = std::make_unique<FakeService>(FakeServiceProgram(),
                                             QStringLiteral(ZN_TEST_DATA "/fake/basic.json"));
    }
    static void TearDownTestSuite() { fake.reset(); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Base::SetUp());
        ASSERT_TRUE(fake->IsRunning()) << fake->StartError().toStdString();
        ASSERT_TRUE(fake->Control(QStringLiteral("reset")).value("ok").toBool());
    }

    static inline std::unique_ptr<FakeService> fake;
};
