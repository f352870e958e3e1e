#pragma once
// A receivable's bank slip: its issue (nosso número drawn under the agreement's lock the
// first time, registration by the agreement's own way, by a remittance file numbered from
// the agreement or online through the bank's web service, the `tboleto` record, print),
// its reprint, its PDF or HTML export, the one-title remittance that registers or writes
// off a title, and the slips of a payment line after the payment's commit. Messages go
// through the ui service as the receivables and payment screens show them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boleto/RUDaBoletoTipos.h"
#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}
namespace ui {
class WaitScreen;
}
namespace boleto {
class TRUDaBoleto;
class TRUDaBoletoFCClass;
class TRUDaBoletoRetornoWS;
}  // namespace boleto

namespace boletos {

// What a slip operation works with: the connection, the work folder, the company, the
// clock, the slip component with its print front end, and the two outside steps that a
// test replaces (the print and the hook that fills the component's online driver).
struct AmbienteBoleto {
  explicit AmbienteBoleto(db::Connection& conexao);
  ~AmbienteBoleto();
  db::Connection& c;
  std::string caminhoPadrao;          // the work folder; logs and PDFs under its "Boleto"
  std::string empresa, telefoneEmpresa;
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  std::unique_ptr<boleto::TRUDaBoleto> boleto;
  std::unique_ptr<boleto::TRUDaBoletoFCClass> fc;  // the report-form front end
  // Prints the component's titles (the preview by default).
  std::function<void(boleto::TRUDaBoleto&)> imprime;
  // Gives the component its online registration driver (the bank web services by default).
  std::function<void(boleto::TRUDaBoleto&)> associaOnline;
  // The wait screen of a run that issues and delivers many slips (the contracts' billing),
  // kept open by it: the slip steps put their texts on it. Null: each step opens its own.
  ui::WaitScreen* espera = nullptr;
};
// The wait screen of a slip step showing `mensagem`: the run's (`a.espera`), left open when
// the step ends, or one of the step's own.
std::unique_ptr<ui::WaitScreen> AbreEspera(AmbienteBoleto& a, const std::string& mensagem);
// The company's name and phone, read from `tempresa`.
void LeEmpresa(AmbienteBoleto& a);

inline constexpr const char* kAvisoRemessa =
    "\r\rAtenção este arquivo de remessa deve ser enviado ao banco via internet banking (pelo site) caso contrario o "
    "boleto não tera validade alguma.";
inline constexpr const char* kEsgotado = "Nosso numero no cadastro de convenio bancario esgotado.";

// The outcome of an issue, for the screen's refresh.
struct Emissao {
  bool numerado = false;    // a nosso número was drawn now
  bool registrado = false;  // this call recorded the first issue (`tboleto`)
  bool impresso = false;
  std::string arquivoRemessa;
  // The online registration failed (its rejections, the message shown); the slip was
  // printed all the same when the issue asked for it.
  bool registroFalhou = false;
  std::string rejeicoes;
};

// How a run of many slips (the contracts' billing) issues each one: its own remittance
// file and number, no box per file, and the slip printed whatever its registration.
struct OpcoesEmissao {
  std::string nomeRemessa;  // empty: the nosso número + ".rem"
  int numeroRemessa = 0;    // 0: the agreement's next remittance number
  bool avisaRemessa = true;  // the box saying where the remittance file is
  // Printed also after a failed online registration or with a `FormaRegistrar` that
  // registers nothing (without the `tboleto` record either way).
  bool imprimeSemRegistro = false;
};

// Issue or reprint of receivable `receber` ("Emitir Boleto"): the three checks, the
// nosso número (kept, or drawn in a short transaction under the agreement's lock), then a
// reprint when the slip was issued, else the registration by the agreement's
// `FormaRegistrar` and the record with the print.
Emissao EmiteBoleto(AmbienteBoleto& a, std::int64_t receber, const OpcoesEmissao& opcoes = {});

// Export to `arquivo` (PDF, or HTML when `html`) of an issued slip; true when written.
bool ExportaBoleto(AmbienteBoleto& a, std::int64_t receber, const std::string& arquivo, bool html);
// The export's proposed file name: "Boleto " + the company's first 20 characters, words
// capitalised, a blank, "<parcela> de <quantidade> Duplicata(s).pdf" (or ".html"), reduced
// to a safe file name.
std::string NomeExportacao(const std::string& empresa, const std::string& numParcela, const std::string& qtdParcela,
                           bool html);

// The PDF of a sale's open slips for its e-mail: the receivables of origin
// `documento`/`numero` with an agreement and a nosso número, not settled, by agreement and
// number, after the payer's check (refused: its message, no file) and each slip's
// agreement and receivable checks (refused: its message, that slip left out). One file
// per agreement, since the component prints one assignor:
// "<caminhoPadrao>/Boleto/Boleto <company's first 20 characters, capitalised> <count>
// Duplicata(s).pdf" (a second file of the same name gets " (2)" before ".pdf"). The
// files written; none when the sale has no such slip.
std::vector<std::string> BoletosVendaPDF(AmbienteBoleto& a, const std::string& documento, const std::string& numero);

// The one-title remittance (`GeraRemessaTitulo`): "<prefixo> <nosso número>.rem" with the
// instruction `ocorrencia`; for the registration, the first issue is recorded and printed.
// True only when this call recorded the first issue.
bool GeraRemessaTitulo(AmbienteBoleto& a, const std::string& documento, const std::string& numero,
                       const std::string& prefixo, boleto::TRUDaTipoOcorrencia ocorrencia);

// The slips of one payment line, after the payment's commit: the payer check, then per
// agreement (each by its own `FormaRegistrar`) the titles of its receivables that pass
// their checks, one remittance "<kind> <number> <count> Duplicata(s).rem" or the online
// registration, the `tboleto` records and the print.
void EmiteBoletosPagamento(AmbienteBoleto& a, const std::string& documento, const std::string& numero,
                           const std::vector<std::int64_t>& receber);

// The online registration log "Boleto/RetornoRegistro.txt" (replaced) from the answers,
// the credentials and tokens masked. `segredos` are the agreement's credentials.
void GravaRetornoRegistro(const std::string& arquivo, const std::vector<const boleto::TRUDaBoletoRetornoWS*>& r,
                          const std::vector<std::string>& segredos);

}  // namespace boletos
