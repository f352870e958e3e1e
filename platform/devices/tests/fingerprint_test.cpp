/*
 * Checks the reader slot that fingerprintReader() reads and setFingerprintReader() fills, then the
 * fake reader's own queue of fingers, its template making, and its one-to-many match.
 */
#include <gtest/gtest.h>

#include "platform/devices/fake_fingerprint.h"

using namespace devices;

TEST(Fingerprint, AbsentReaderUntilOneIsInstalled) {
  FingerprintReader& r = fingerprintReader();
  EXPECT_FALSE(r.present());
  EXPECT_FALSE(r.serviceAvailable());
  EXPECT_EQ(r.capture(), std::nullopt);
  EXPECT_THROW(r.makeTemplate(FingerSample{{1, 2}}), FingerprintError);

  FakeFingerprintReader fake;
  // The setter hands back the reader it replaces, or null when the absent one was in place. The
  // fake lives on this test's stack, so it must be taken out again before the test ends.
  EXPECT_EQ(setFingerprintReader(&fake), nullptr);
  EXPECT_EQ(&fingerprintReader(), &fake);
  EXPECT_EQ(setFingerprintReader(nullptr), &fake);
  EXPECT_FALSE(fingerprintReader().present());
}

TEST(Fingerprint, FakeCapturesInOrderMakesTemplatesAndMatchesFirstOfMany) {
  FakeFingerprintReader r;
  EXPECT_EQ(r.capture(), std::nullopt);
  r.placeFinger("ANA");
  r.placeFinger("BIA");
  auto ana = r.capture();
  auto bia = r.capture();
  ASSERT_TRUE(ana && bia);
  EXPECT_EQ(r.capture(), std::nullopt);
  // Calls are counted, not fingers: empty, ANA, BIA, empty make 4.
  EXPECT_EQ(r.captures(), 4);

  const std::vector<FingerTemplate> stored = {r.makeTemplate(*bia), FakeFingerprintReader::templateOf("CAU"),
                                              r.makeTemplate(*ana), FakeFingerprintReader::templateOf("ANA", 2513)};
  EXPECT_EQ(r.match(*ana, stored), 2u);  // first of the two ANA templates
  EXPECT_EQ(r.match(*bia, stored), 0u);
  EXPECT_EQ(r.match(FingerSample{{'Z'}}, stored), std::nullopt);
  EXPECT_EQ(r.match(*ana, {}), std::nullopt);
  // A padded template (as a fixed-size stored block) still matches.
  EXPECT_EQ(r.match(*ana, {stored[3]}), 0u);

  r.setTemplateSize(3000);
  EXPECT_EQ(r.makeTemplate(*ana).size(), 3000u);
  r.failNextCapture("Leitor desconectado");
  r.placeFinger("ANA");
  EXPECT_THROW(r.capture(), FingerprintError);
  // The failed call left ANA waiting; had it used the finger up, this capture would be empty.
  EXPECT_TRUE(r.capture().has_value());  // the failure was for one call only
}
