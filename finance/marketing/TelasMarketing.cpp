#include "finance/marketing/TelasMarketing.h"

#include "finance/marketing/FMalaEnviado.h"
#include "platform/ui/screens.h"

namespace marketing {

void registraTelasMarketing(db::Connection& conn) {
  ui::registerScreen("TF_MalaEmailEnviado",
                     [&conn](QWidget* p) { return new TF_MalaEnviado(conn, TF_MalaEnviado::Canal::Email, p); });
  ui::registerScreen("TF_MalaSMSEnviado",
                     [&conn](QWidget* p) { return new TF_MalaEnviado(conn, TF_MalaEnviado::Canal::SMS, p); });
}

}  // namespace marketing
