#pragma once
// The small borderless window that follows a fiscal component's web-service call: the
// component's status changes put the step's text in it and bring it up, the idle status
// hides it. It is made on first use and kept for the life of the application. A
// component may change its status on the thread that runs its call: the window is always
// handled on the user-interface thread.
//
//   fiscal::TRUDaNFe nfe;
//   lib::MostraStatusNFe(nfe);   // every later status change of nfe reaches the window
#include <QWidget>

#include "fiscal/codes/fscConversaoNFe.h"
#include "nfse/RUDaNFSeXConversao.h"

class QLabel;

namespace fiscal {
class TRUDaNFe;
}
namespace nfse {
class TRUDaNFSeX;
}

class TfrmStatus : public QWidget {
 public:
  TfrmStatus();
  QLabel* lbl1;
  QLabel* lblStatus;
};

// The window, or null before its first use.
TfrmStatus* frmStatus();

namespace lib {

// The text the window shows for a status; null for the idle status (the window hides)
// and for the statuses that leave the window as it is.
const char* TextoStatusNFe(fiscal::TStatusRUDaNFe s);
const char* TextoStatusNFSe(nfse::TStatusRUDaNFSe s);

// The status handlers of the NF-e and NFS-e components.
void RUDaNFe1StatusChange(fiscal::TStatusRUDaNFe s);
void RUDaNFSe1StatusChange(nfse::TStatusRUDaNFSe s);

// The component's status changes wired to the handlers above.
void MostraStatusNFe(fiscal::TRUDaNFe& nfe);
void MostraStatusNFSe(nfse::TRUDaNFSeX& nfse);

}  // namespace lib
