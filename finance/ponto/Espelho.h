#pragma once
// The monthly time-sheet mirror (tpontoespelho, one per employee and month) and its
// electronic signature: the previous month's PDF built per employee, the company and
// folders at the service made once, the upload, the request, reminders, cancellation
// and the check that stores the signed PDF. A handler holds the row's lock while it
// changes the row; the account token is kept sealed in tsign.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "finance/ponto/PlugSign.h"
#include "finance/ponto/RPontoFechamentoJornada.h"
#include "platform/db/db.h"

namespace ponto {

// "MM/YYYY" of the month before `hoje`.
std::string MesAnoAnterior(const rtl::Date& hoje);
// The working file: <pasta>/Ponto/<Name As Capitalised> MM-YYYY.pdf.
std::filesystem::path ArquivoEspelho(const std::filesystem::path& pasta, const std::string& nome,
                                     const std::string& mesAno);
// The lines of the employee's closed days of a period, newest first.
std::vector<LinhaRelatorio> LinhasDoPeriodo(db::Connection& c, std::int64_t funcionario, const rtl::Date& de,
                                            const rtl::Date& ate);

enum class ResultadoConsolida { Feito, SemFechamento };
// Builds the previous month's mirror of every active employee with a schedule who has
// closed days in it and no mirror yet (two workstations at once build it once). A
// failed insert is shown by `falha` and the pass goes on.
ResultadoConsolida ConsolidaEspelhoPonto(db::Connection& c, const rtl::Date& hoje,
                                         const std::vector<std::string>& empresa,
                                         const std::function<void(int, int, const std::string&)>& passo = {},
                                         const std::function<void(const std::string&)>& falha = {});

// What the signature flows need of the installation.
struct ContextoAssinatura {
  ServicoAssinatura servico;   // base address, options; the token is filled from tsign
  std::string tokenParceiro;   // creates the installation's company
  std::string senhaAdministrador;
  std::filesystem::path pasta;  // the work folder (its "Ponto" folder holds the working files)
  std::string* tokenProcesso = nullptr;  // the process-wide token, replaced when the company is made
};

// Each answers the text to show (a success, or a refusal), or throws ErroPlugSign /
// db::Error; steps already stored stay.
struct Resposta {
  bool ok = false;
  std::string mensagem;
};
Resposta SolicitaAssinatura(db::Connection& c, ContextoAssinatura& x, std::int64_t espelho, const rtl::Date& hoje,
                            const std::function<void(const std::string&)>& etapa = {});
Resposta CancelaSolicitacao(db::Connection& c, ContextoAssinatura& x, std::int64_t espelho);
enum class Canal { Email, SMS, WhatsApp };
Resposta RelembraSolicitacao(db::Connection& c, ContextoAssinatura& x, std::int64_t espelho, Canal canal);
// Walks the mirrors: those waiting whose request the service lists as "Signed" with a
// "success" history get the signature date and, when the download is the PDF, the
// signed file. Answers how many were stored.
int ConsultaRetornoSolicitacoes(db::Connection& c, ContextoAssinatura& x, const std::vector<std::int64_t>& espelhos,
                                const std::function<void(const std::string&)>& etapa = {});

// The signature placements of n signers.
nlohmann::json CamposAssinatura(int n);

}  // namespace ponto
