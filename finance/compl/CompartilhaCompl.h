#pragma once
// Complementary notes addressed to one of the company's branches: the copy written into
// the branch's database (there an incoming note waiting for acceptance, "AA"), the
// note's NF-e file sent after it, and the acceptance of a received note, which applies its
// stock and cost. States of tcompl.Compartilhada here: "AE" to send, "E" sent, "AF" sent
// with its NF-e file still to send; in the branch "AA" received, "A" accepted.
//
// Each copy is one transaction on the branch's own connection, its number drawn there;
// the local state changes only after that commit. The copy carries a mark in the
// branch's sharing log (its origin company and number), so a send repeated after a
// failure finds the copy already there instead of writing a second one.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "finance/compl/Complementar.h"
#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace complementar {

// The wait screen's lines.
using Progresso = std::function<void(const std::string&)>;

// What one note's send came to: the message for the user and its icon.
struct Envio {
  std::string numero;
  std::string mensagem;
  bool enviado = false;
  ui::Icon icone = ui::Icon::Information;
};

// Sends every note in state "AE" to the branch its recipient's CPF/CNPJ names.
std::vector<Envio> CompartilhaComplementarFilial(db::Connection& c, const rtl::DateTime& agora,
                                                 const Progresso& progresso = {});
// Sends the stored NF-e file of every note in state "AF" to its branch's copy.
std::vector<Envio> CompartilhaArquivoFiscalComplementarFilial(db::Connection& c, const rtl::DateTime& agora,
                                                              const Progresso& progresso = {});

// Accepts received note `numero`: every item's stock and cost applied, then "A" (and the
// date today when "ComplementarAlteraDataNoAceite" is "SIM"), in one transaction. An item
// whose product is missing leaves the note waiting ("AA") with nothing applied.
struct Aceite {
  bool aceito = false;
  std::vector<Aviso> avisos;  // the refusal or the items' messages
};
Aceite AceitaComplementar(db::Connection& c, const std::string& numero, const rtl::Date& hoje,
                          const Progresso& progresso = {});

// The mark a copy carries in the branch's sharing log: "Recebida de " + the sender's CNPJ.
std::string MarcaOrigem(const std::string& cnpj);

}  // namespace complementar
