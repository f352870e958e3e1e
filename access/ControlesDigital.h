#pragma once
// The on-screen parts of the DigitalPersona reader: the verification control, which
// reads fingers while it is active and hands each one over, and the enrolment control,
// which records one finger of the ten and can remove it. Both poll the workstation's
// reader (devices::fingerprintReader) on the user-interface thread.
#include <QLabel>
#include <functional>

#include "platform/devices/fingerprint.h"

class QComboBox;
class QPushButton;
class QTimer;

class TDPFPVerificationControl : public QLabel {
  Q_OBJECT
 public:
  explicit TDPFPVerificationControl(QWidget* parent = nullptr);
  void setActive(bool active);
  bool Active() const;
  // A finger has been read.
  std::function<void(const devices::FingerSample&)> OnComplete;
  // The reader failed.
  std::function<void(const std::string&)> OnError;
  // Reads the reader once (the timer's work; tests call it to skip the wait).
  void poll();

 private:
  QTimer* timer_;
};

// Finger numbers 1 to 10 and the control's mask of enrolled fingers.
int MascaraDoDedo(int dedo);
int DedoDaMascara(int mascara);

class TDPFPEnrollmentControl : public QWidget {
  Q_OBJECT
 public:
  explicit TDPFPEnrollmentControl(QWidget* parent = nullptr);
  void setEnrolledFingersMask(int mask);
  int EnrolledFingersMask() const { return mask_; }
  // A finger has been enrolled (finger number, template).
  std::function<void(int, const devices::FingerTemplate&)> OnEnroll;
  // The enrolled finger was removed.
  std::function<void(int)> OnDelete;
  std::function<void(const std::string&)> OnError;
  void poll();

  QComboBox* ComboDedo;
  QPushButton* BotaoExcluirDigital;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  QTimer* timer_;
  int mask_ = 0;
};
