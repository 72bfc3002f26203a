#pragma once

#include "fake_counter.h"
#include "fake_device.h"
#include "main_window.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QStringList>

// A fresh window on the recording fake, with a counter that moves only when the test says so.
class WindowFixture : public ::testing::Test {
protected:
    FakeCounter counter;
    FakeDevice device;
    TForm1 form{device, counter};

    QStringList log() const
    {
        QStringList out;
        for (int i = 0; i < form.lbStatus->count(); ++i)
            out << form.lbStatus->item(i)->text();
        return out;
    }
};
