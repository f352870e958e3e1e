#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>
#include <atomic>
#include <thread>

#include "platform/os/single_instance.h"

namespace {

QString uniqueKey() {
  return QStringLiteral("VorlenTest") + QUuid::createUuid().toString(QUuid::Id128);
}

}  // namespace

TEST(SingleInstance, SecondCopyIsRefusedAndRaisesTheFirst) {
  const QString key = uniqueKey();
  os::SingleInstance first(key);
  ASSERT_TRUE(first.tryLock());  // listens from here on, before any screen exists
  int raised = 0;
  QObject::connect(&first, &os::SingleInstance::raiseRequested, [&] { ++raised; });

  // The second copy blocks on its socket, so it runs beside the first copy's event loop.
  std::atomic<int> locked{-1}, asked{-1};
  std::thread second([&] {
    os::SingleInstance other(key);
    locked = other.tryLock();
    asked = other.askRunningToRaise(3000);
  });
  QElapsedTimer t;
  t.start();
  while (asked == -1 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  second.join();

  EXPECT_EQ(locked, 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(raised, 1);
}

TEST(SingleInstance, LockIsFreeAgainWhenTheFirstCopyEnds) {
  const QString key = uniqueKey();
  {
    os::SingleInstance first(key);
    ASSERT_TRUE(first.tryLock());
    ASSERT_TRUE(first.listen());
  }
  os::SingleInstance next(key);
  EXPECT_TRUE(next.tryLock());
  EXPECT_TRUE(next.listen());
}

TEST(SingleInstance, AskingWithNoRunningCopyAnswersFalse) {
  os::SingleInstance alone(uniqueKey());
  EXPECT_FALSE(alone.askRunningToRaise(500));
}

// The running copy's socket and lock sit in the temporary folder next to the program's
// "Vorlen" working folder; their default name must leave that folder's name free.
TEST(SingleInstance, DefaultNameLeavesTheTempWorkingFolderFree) {
  const QString nome = os::SingleInstance::defaultKey();
  EXPECT_FALSE(nome.isEmpty());
  EXPECT_NE(nome.compare(QStringLiteral("Vorlen"), Qt::CaseInsensitive), 0);
  EXPECT_NE(nome.compare(QStringLiteral("Vorlen.lock"), Qt::CaseInsensitive), 0);
}
