#pragma once
// The schema upgrade run at every start: the legacy stage keyed on tseg.Controle, then
// the versioned stage keyed on the text of tmanu.Versao, each group or step run once and
// followed by storing the next value. Tables are brought to their declared shapes at the
// step that introduces them; the steps' data moves, seeds and fixes follow
// (app/PassosAtualizacao.cpp). A step runs in a transaction of its own together with
// its version store; a step that fails stops the chain with the standard error box and
// is run again, whole, at the next start.
//
// The run holds a named server lock for its database, so two workstations started at
// once do not run the same steps: the second waits and then finds nothing to do.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lib/system_helpers.h"
#include "platform/db/db.h"

namespace app {

inline constexpr const char* kVersaoAtual = "1.0.3.77";

// Every version text of the versioned stage, in order: "1.0.0.32" … "1.0.3.77".
const std::vector<std::string>& VersoesSistema();

// A reference-data script fetched from the cloud server: the local file and the SHA-256
// (hex) that the same server publishes for it.
struct ScriptBaixado {
  std::filesystem::path arquivo;
  std::string sha256;
};

struct ContextoAtualizacao {
  using GravaIni = std::function<void(const std::string&, const std::string&, const std::string&)>;
  using BaixaScript = std::function<ScriptBaixado(const std::string&)>;
  ContextoAtualizacao(db::Connection& c, std::filesystem::path pasta, GravaIni ini = {}, BaixaScript baixa = {})
      : conexao(c), pastaPrograma(std::move(pasta)), gravaIni(std::move(ini)), baixaScript(std::move(baixa)) {}

  db::Connection& conexao;             // the data module's ZConnection1
  std::filesystem::path pastaPrograma; // where "cupom.txt" is looked for
  // Writes a value into the workstation file (Vorlen.ini); unset: nothing is written.
  std::function<void(const std::string& secao, const std::string& chave, const std::string& valor)>
      gravaIni;
  // Fetches a reference-data script by name into a local file. Unset: the cloud transfer
  // is not available and the step reports the server as unreachable.
  std::function<ScriptBaixado(const std::string& arquivo)> baixaScript;
  // The installation's factory and support passwords, for the users the chain seeds.
  std::string senhaFabrica;
  std::string senhaSuporte;
  // The installation's telemarketing password; empty: the servers' passwords stay.
  std::string senhaTelemarketing;
  // The support lines shown in the boxes that carry them.
  std::vector<std::string> telefonesSuporte;
  // The data module's fingerprint reader kind, which a step sets when users have enrolled
  // fingers ("DigitalPersona").
  std::string LeitorBimetricoDigital;
};

// The four settings read into the data module after the chain.
struct ConfiguracoesDm {
  std::string TipoSistema;
  std::string TipoVeiculo;
  std::string MalaSMSMecanismo;
  std::string ConsultaCNPJMecanismo;
};

struct ResultadoAtualizacao {
  int gruposLegados = 0;   // legacy groups run
  int passos = 0;          // versioned steps run (version stored)
  std::string versao;      // tmanu.Versao at the end
  bool encerrar = false;   // a terminating error was shown: the program is to end
  ConfiguracoesDm configuracoes;
};

// Runs the upgrade on ctx.conexao. A failure stops the chain with its box and answers
// encerrar: the counter or version keeps its value before the failed group or step, so
// the next start retries it.
ResultadoAtualizacao AtualizaBancoDados(ContextoAtualizacao& ctx);
// How long the upgrade waits for another workstation's upgrade of the same database
// (10 minutes; the wait shows the wait screen and keeps the screen working).
void DefineEsperaBloqueioAtualizacao(std::chrono::milliseconds espera);

// The rows the chain seeds at the steps that create their tables (the access roles and
// users, the key ranges, the modem, the business type, the sale nature, the quotation
// origin texts, the time-clock classes, timetables and schedules, the one-row fiscal
// settings, the first cash cycle), each added only where its table exists and lacks it.
// A database created from a template at the current version runs no step: it gets them
// once, right after its creation, in one transaction (all of them or none).
void SemeiaBancoNovo(db::Connection& c, const std::string& senhaFabrica, const std::string& senhaSuporte);

// Given the Controle of a customer of the old table tcliente: the Controle of the old
// supplier (tfornecedor) with the same CNPJ, created from the customer when there is
// none; 0 when the customer does not exist.
int RetornaFornecedorDoCliente(db::Connection& c, int cliente);
// The Controle of the nature of operation named `nome`, created when there is none.
int RetornaNaturezaOperacao(db::Connection& c, const std::string& nome);

using lib::Sha256Arquivo;  // SHA-256 of a file as lower-case hex

}  // namespace app
