#pragma once
// The quotations shared with the central telemarketing database and the caller's history
// read from it and from the branches. Every routine opens its own connections, with
// bounded time-outs; none touches a screen: the quotation register hands the rows to its
// lists on its own thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jobs/RelatoTarefa.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"

namespace filiais {
struct Filial;
}

namespace jobs {

// Seconds the central and branch servers get to connect and to answer each statement.
inline constexpr unsigned kTempoTelemarketing = 10;

// What the central database holds, as read and written here: its quotations (with the
// local key `VeluMarinto` of a shop's copy), sizes, models, branches and operators.
std::vector<schema::Table> TabelasCentralTelemarketing();

// The central database of the first row of ttelemarketing (its sealed password opened),
// or nothing when the table has no row.
std::optional<db::ConnectParams> ConexaoTelemarketing(db::Connection& local, unsigned segundos = kTempoTelemarketing);

struct ResultadoExportacao {
  int exportadas = 0, falhas = 0;
};

// TExportaTelemarketing: copies up to 1000 local quotations not yet shared, in key order,
// to the central database and records each central key locally. A row is claimed before
// it is copied, so overlapping runs (on this or another workstation) never copy it twice;
// a row whose copy failed is released for the next run. Failures go to `relato` (and to a
// box when TelemarketingExportaCotacaoAvisaErro is "SIM").
ResultadoExportacao ExportaTelemarketing(const db::ConnectParams& local, const RelatoTarefa& relato = {},
                                         unsigned segundos = kTempoTelemarketing);

// One row of the register's ListViewCotacao, in its column order (Controle, Operador, Nome,
// Telefone, Celular, Celular 2, Medida, Qtd, Veiculo, Data, Hora, Filial Indicada, Origem).
// `filialPadrao` of a central quotation copied from a shop: the origin is that branch's
// name, looked up by the screen.
struct LinhaCotacao {
  std::vector<std::string> colunas;
  std::optional<std::int64_t> filialPadrao;
};

// The local quotations of phone `fone` whose key is not in `chaves`, newest first.
std::vector<LinhaCotacao> CotacoesLocais(db::Connection& c, const std::string& fone,
                                         const std::vector<std::int64_t>& chaves);
// TConsultaCotacaoTelemarketing: the central quotations of `fone` that are not a copy of
// a key in `chaves`. Any failure answers none (the lookup is silent).
std::vector<LinhaCotacao> ConsultaCotacaoTelemarketing(const db::ConnectParams& local, const std::string& fone,
                                                       const std::vector<std::int64_t>& chaves,
                                                       unsigned segundos = kTempoTelemarketing);

// TConsultaClienteFilial: up to 50 sales of the branch to customers with phone `fone`
// whose number is not in `numeros`, newest first, in ListViewItems' columns (Filial,
// Vendedor, Placa, Veiculo, Km, Data, Hora, Doc., Numero, Custo Real, Total, Time, Peso).
// A failure answers one row: the branch, "Erro", the error text and "-" ten times.
std::vector<std::vector<std::string>> ConsultaClienteFilial(const filiais::Filial& f, const std::string& fone,
                                                            const std::vector<std::string>& numeros,
                                                            unsigned segundos = kTempoTelemarketing);

}  // namespace jobs
