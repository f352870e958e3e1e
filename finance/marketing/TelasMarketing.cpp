/*
 * Connects the campaign screens to the rest of the program by name and by one hook. Registration
 * stores factories that build a screen when it is asked for; the hook creates the screen named in
 * the request, copies the request into the fields of whichever type came back, and shows it. The
 * factories keep a reference to the connection, so it must outlive them.
 */
#include "finance/marketing/TelasMarketing.h"

#include <QLineEdit>

#include "finance/marketing/FMalaEmail.h"
#include "finance/marketing/FMalaEnviado.h"
#include "finance/marketing/FMalaEscolha.h"
#include "finance/marketing/FMalaSMS.h"
#include "platform/ui/screens.h"
#include "registry/customers/MalaDireta.h"

namespace marketing {

void registraTelasMarketing(db::Connection& conn, std::function<ContextoMala()> contexto) {
  // An empty function must not be called, so it is replaced by a default context.
  const auto ctx = [contexto] { return contexto ? contexto() : ContextoMala{}; };
  ui::registerScreen("TF_MalaEmailEnviado",
                     [&conn](QWidget* p) { return new TF_MalaEnviado(conn, TF_MalaEnviado::Canal::Email, p); });
  ui::registerScreen("TF_MalaSMSEnviado",
                     [&conn](QWidget* p) { return new TF_MalaEnviado(conn, TF_MalaEnviado::Canal::SMS, p); });
  ui::registerScreen("TF_MalaEmail", [&conn, ctx](QWidget* p) { return new TF_MalaEmail(conn, ctx(), p); });
  ui::registerScreen("TF_MalaSMS", [&conn, ctx](QWidget* p) { return new TF_MalaSMS(conn, ctx(), p); });
  ui::registerScreen("TF_MalaEscolha", [&conn](QWidget* p) { return new TF_MalaEscolha(conn, p); });

  clientes::AbreMalaDireta() = [](const clientes::EnvioMala& e) {
    QWidget* w = ui::createScreen(e.formulario);
    // An unknown screen name ends the request without a message.
    if (!w) return;
    ParametrosMala m;
    m.controle = e.controle;
    m.tipo = e.item;
    m.dataInicial = e.dataInicial;
    m.dataFinal = e.dataFinal;
    // An empty text keeps the default, so a request without a range covers 01/01 to 31/12.
    if (!e.diaInicial.empty()) m.diaInicial = e.diaInicial;
    if (!e.mesInicial.empty()) m.mesInicial = e.mesInicial;
    if (!e.diaFinal.empty()) m.diaFinal = e.diaFinal;
    if (!e.mesFinal.empty()) m.mesFinal = e.mesFinal;
    // The casts pick the fields to fill by the real type of the screen. This happens before it is
    // shown, so it opens with its parameters in place.
    if (auto* t = qobject_cast<TF_MalaEmail*>(w)) {
      t->Parametros = m;
      t->EditRemetente->setText(QString::fromStdString(e.remetente));
      t->EditAssunto->setText(QString::fromStdString(e.assunto));
      t->EditDestinatarios->setText(QString::fromStdString(e.destinatarios));
    } else if (auto* t = qobject_cast<TF_MalaSMS*>(w)) {
      t->Parametros.origem = e.origem == clientes::OrigemMala::Contrato      ? ParametrosSMS::Contrato
                             : e.origem == clientes::OrigemMala::Interessado ? ParametrosSMS::Interessado
                                                                             : ParametrosSMS::Cliente;
      t->Parametros.interessado = e.interessado;
      t->Parametros.mala = m;
      t->EditDestinatarios->setText(QString::fromStdString(e.destinatarios));
    } else if (auto* t = qobject_cast<TF_MalaEscolha*>(w)) {
      t->Controle = QString::fromStdString(e.controle);
    }
    // A dialog runs modally and holds the caller until it closes; another widget is just shown.
    if (auto* d = qobject_cast<QDialog*>(w))
      d->exec();
    else
      w->show();
  };
}

}  // namespace marketing
