/*
 * Restores a backup into the database so that a failed load can be undone. RestauraBackup opens
 * and checks the file, writes a restore point of the present database, notes the restore in a
 * record file and only then loads; if the load or the check after it fails, it loads the restore
 * point. The record is removed once one of the two loads is confirmed, so one still present at a
 * later start means a restore that did not finish. OfereceRestauracaoPendente reads it and offers
 * to run the restore again through RestauraComEspera, which shows progress while the work runs in
 * the background.
 */
#include "lib/RestauraBackup.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "lib/CifraBackup.h"
#include "lib/ClienteMysql.h"
#include "lib/FazBackup.h"
#include "lib/ManifestoBackup.h"
#include "lib/system_helpers.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"

namespace lib {
namespace fs = std::filesystem;
namespace {
constexpr const char* kConferindoBackup = "Conferindo arquivo de backup aguarde...";
// RestauraComEspera compares the stage message with this constant to know when to show the file
// size, so the stage must be announced with this same text.
constexpr const char* kCriandoPonto = "Criando ponto de restauração aguarde...";
}  // namespace

// The time is part of the name, so restores at different seconds keep separate points. Colons
// can't stand in a Windows file name: 14:05:09 ends the name as "_14_05_09.sql".
fs::path CaminhoPontoRestauracao(const fs::path& tempWindows, const rtl::DateTime& agora) {
  std::string hora = rtl::FormatDateTime("hh:nn:ss", agora);
  for (char& c : hora)
    if (c == ':') c = '_';
  return tempWindows / "Vorlen" / "Backup" / "Restauracao" / (NomeBackup(agora) + "_" + hora + ".sql");
}

namespace {

fs::path arquivoRegistro(const fs::path& caminhoPadraoVorlen) {
  return caminhoPadraoVorlen / "Backup" / "RestauracaoEmAndamento.txt";
}

// Writes the record under a second name and renames it into place, so a reader doesn't find it
// half written.
void gravaRegistro(const LocalRestauracao& local, const fs::path& arquivo, const std::string& banco,
                   const rtl::DateTime& agora) {
  const fs::path p = arquivoRegistro(local.CaminhoPadraoVorlen);
  fs::create_directories(p.parent_path());
  const fs::path novo = p.string() + ".novo";
  {
    // The inner block closes the stream before the rename.
    std::ofstream o(novo, std::ios::binary | std::ios::trunc);
    // The path is made absolute because a later run of the program may start in another folder.
    o << "arquivo=" << fs::absolute(arquivo).string() << "\nbanco=" << banco
      << "\ninicio=" << rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", agora) << "\n";
    o.flush();
    // Tested after the flush, since a full disk may show only when the buffered text is written
    // out.
    if (!o) throw std::runtime_error("Não foi possivel registrar a restauração em " + p.string() + ".");
  }
  fs::rename(novo, p);
}

// Failure to delete is ignored; the cost is that the restore is offered again later.
void apagaRegistro(const LocalRestauracao& local) {
  std::error_code ec;
  fs::remove(arquivoRegistro(local.CaminhoPadraoVorlen), ec);
}

// Gives up to n bytes from the start of the file. A shorter file gives fewer and one that can't be
// opened gives none, so comparisons with a signature simply fail.
std::string inicio(const fs::path& arquivo, std::size_t n) {
  std::ifstream in(arquivo, std::ios::binary);
  std::string s(n, '\0');
  in.read(s.data(), static_cast<std::streamsize>(n));
  s.resize(static_cast<std::size_t>(in.gcount()));
  return s;
}

// The program's triggers on the tables of the database, from its own definitions.
void criaGatilhos(db::Connection& c) {
  for (const auto& t : schema::tables()) {
    // A backup may lack tables the program knows today, and a trigger can't be created on a
    // missing table.
    if (t.triggers.empty() || !schema::tableExists(c, t.name)) continue;
    for (const auto& g : t.triggers) c.execute(schema::triggerStatement(t, g));
  }
}

// A dump of an earlier version (without a manifest) as it loads now: `dump` copied to
// `saida` without its triggers. The dump tool wrote each trigger with the account that made
// it as its definer, which only an account with SUPER may set, so the shop's account could
// not load it; the program's own triggers are made after loading (criaGatilhos). A trigger
// is the block the dump tool writes from a line "DELIMITER ;;" followed by a statement
// beginning "/*!50003 CREATE*/" that creates a TRIGGER, up to the next line "DELIMITER ;"
// (rows are one line each, with their line breaks escaped, so no value starts a line).
void copiaSemGatilhos(const fs::path& dump, const fs::path& saida) {
  std::ifstream in(dump, std::ios::binary);
  std::ofstream out(saida, std::ios::binary | std::ios::trunc);
  if (!in || !out) throw std::runtime_error("Não foi possivel preparar o arquivo " + dump.string() + " para a restauração.");
  // Lets files with Windows line ends match the same marker lines.
  auto semCr = [](const std::string& l) -> std::string_view {
    std::string_view v(l);
    if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
    return v;
  };
  std::string linha, seguinte;
  // The loop holds one line and looks at the next, because "DELIMITER ;;" alone doesn't tell
  // whether a trigger follows.
  bool temLinha = static_cast<bool>(std::getline(in, linha));
  while (temLinha) {
    const bool temSeguinte = static_cast<bool>(std::getline(in, seguinte));
    if (semCr(linha) == "DELIMITER ;;" && temSeguinte && seguinte.rfind("/*!50003 CREATE*/", 0) == 0 &&
        seguinte.find("/*!50003 TRIGGER ") != std::string::npos) {
      // Both held lines are dropped along with the rest of the block and its closing "DELIMITER
      // ;". Copying goes on with the line after that, so lines A, trigger block, B come out as A,
      // B.
      while (std::getline(in, linha) && semCr(linha) != "DELIMITER ;") {
      }
      temLinha = static_cast<bool>(std::getline(in, linha));
      continue;
    }
    // Only the line feed was taken off by getline, so a carriage return is copied as it was.
    out << linha << '\n';
    linha.swap(seguinte);
    temLinha = temSeguinte;
  }
  out.flush();
  // Reading normally ends with the end-of-file and fail bits set, so only bad() points to a read
  // error.
  if (in.bad() || !out) throw std::runtime_error("Não foi possivel preparar o arquivo " + dump.string() + " para a restauração.");
}

// Loads `dump` (already checked against `m`) and brings back the triggers; empty when the
// database then holds every table of `m` with its rows.
std::string carrega(const db::ConnectParams& conexao, const fs::path& dump, const Manifesto& m,
                    const std::function<void()>& aguardando) {
  const auto c = ExecutaScriptMysql(conexao, dump, aguardando);
  // Callers take empty text as success, so a failure without a message needs some text of its own.
  if (!c.ok) return c.erro.empty() ? std::string("erro desconhecido.") : c.erro;
  try {
    db::Connection conn;
    conn.connect(conexao);
    // Made after the rows are in, so the program's triggers don't fire on the rows being loaded.
    criaGatilhos(conn);
    return ConfereManifesto(conn, m);
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace

// Returns the path of the SQL script in the backup: the file itself when it is a plain dump,
// otherwise a file extracted below `pasta`, which must stay until the script has been loaded.
fs::path AbreBackup(const fs::path& arquivo, const fs::path& pasta, const std::string& chave) {
  if (!fs::is_regular_file(arquivo)) throw std::runtime_error("O arquivo " + arquivo.string() + " não foi encontrado.");
  const std::string cabeca = inicio(arquivo, 10);
  const bool cifrado = cabeca == "VORLENBK1\n";
  // Whatever has neither signature passes as a plain dump; whether it really is one is left to the
  // manifest check.
  if (!cifrado && cabeca.rfind("PK\x03\x04", 0) != 0) return arquivo;  // a dump as it is

  std::error_code ec;
  // Files left from an earlier run would be counted below and make a good backup look wrong.
  fs::remove_all(pasta, ec);
  fs::create_directories(pasta);
  fs::path zip = arquivo;
  if (cifrado) {
    zip = pasta / "backup.zip";
    DecifraArquivo(arquivo, zip, ChaveBackupDeTexto(chave));
  }
  // A folder of its own, so the decrypted zip beside it isn't counted as content.
  const fs::path dentro = pasta / "conteudo";
  ExtraiArquivo(zip, dentro);
  // Only the decrypted copy is removed; for an unencrypted backup, zip is the user's own file.
  if (cifrado) fs::remove(zip, ec);
  fs::path sql;
  int arquivos = 0;
  for (const auto& e : fs::recursive_directory_iterator(dentro)) {
    if (!e.is_regular_file()) continue;
    ++arquivos;
    if (e.path().extension() == ".sql") sql = e.path();
  }
  // One .sql file in any subfolder is accepted. A .sql beside a readme counts two files and is
  // refused, as there would be no telling what else belongs to the backup.
  if (arquivos != 1 || sql.empty())
    throw std::runtime_error("O arquivo " + arquivo.string() + " não é um backup do Vorlen (deve conter um único arquivo .sql).");
  return sql;
}

ResultadoRestauracao RestauraBackup(const db::ConnectParams& conexao, const fs::path& arquivo,
                                    const LocalRestauracao& local, const rtl::DateTime& agora,
                                    const EtapaRestauracao& etapa, const std::function<void()>& aguardando) {
  // The progress callback may be empty, and calling an empty std::function would throw.
  auto passo = [&](const std::string& m, const std::string& d) {
    if (etapa) etapa(m, d);
  };
  ResultadoRestauracao r;
  const fs::path aberto = local.TempWindows / "Vorlen" / "Backup" / "Restauracao" / "Aberto";
  // Clears the working folder on every way out, including the early returns. The script being
  // loaded may lie in it, so it must live until the end of the method.
  struct Limpa {
    fs::path p;
    ~Limpa() {
      std::error_code ec;
      fs::remove_all(p, ec);
    }
  } limpa{aberto};
  Manifesto manifesto;
  fs::path dump;
  try {
    const std::string cabeca = inicio(arquivo, 10);
    if (cabeca == "VORLENBK1\n" || cabeca.rfind("PK\x03\x04", 0) == 0)
      passo("Descompactando arquivo de backup aguarde...", arquivo.string());
    dump = AbreBackup(arquivo, aberto, local.ChaveBackup);
    passo(kConferindoBackup, dump.string());
    manifesto = ManifestoDoBackup(dump);
  } catch (const std::exception& e) {
    r.erro = "O arquivo " + arquivo.string() + " não é um backup completo (está danificado ou incompleto): " +
             e.what() + "\r\rNada foi restaurado.";
    return r;
  }
  // An empty hash marks a dump without a manifest. The counts taken from the original still hold
  // for the copy, which loses only trigger blocks.
  if (manifesto.sha256.empty()) {
    try {
      // A plain dump is returned by AbreBackup before it creates this folder.
      fs::create_directories(aberto);
      const fs::path carregavel = aberto / "sem_gatilhos.sql";
      copiaSemGatilhos(dump, carregavel);
      dump = carregavel;
    } catch (const std::exception& e) {
      r.erro = std::string(e.what()) + "\r\rNada foi restaurado.";
      return r;
    }
  }

  const fs::path ponto = CaminhoPontoRestauracao(local.TempWindows, agora);
  passo(kCriandoPonto, ponto.string());
  std::error_code ec;
  fs::create_directories(ponto.parent_path(), ec);
  const auto d = ExecutaDumpMysql(conexao, ponto, aguardando);
  Manifesto manifestoPonto;
  try {
    // LeManifesto is used rather than ManifestoDoBackup, because a dump written just now must
    // carry its own manifest. If it throws, the hash stays empty and the test below refuses.
    if (d.ok) manifestoPonto = LeManifesto(ponto);
  } catch (const std::exception&) {
  }
  if (!d.ok || manifestoPonto.sha256.empty()) {
    fs::remove(ponto, ec);
    r.erro = "O ponto de restauração não pôde ser criado, por isso nada foi restaurado." +
             (d.erro.empty() ? std::string() : "\r\r" + d.erro);
    return r;
  }
  r.pontoRestauracao = ponto;
  // Recorded before the first statement is loaded: from then on the database may be half replaced,
  // and a program that ends there leaves the record behind.
  try {
    gravaRegistro(local, arquivo, conexao.database, agora);
  } catch (const std::exception& e) {
    r.erro = std::string(e.what()) + "\r\rNada foi restaurado.";
    return r;
  }

  passo("Restaurando backup aguarde...", arquivo.string());
  const std::string erro = carrega(conexao, dump, manifesto, aguardando);
  if (erro.empty()) {
    apagaRegistro(local);
    r.ok = true;
    return r;
  }
  r.erro = "A restauração do backup falhou: " + erro;
  passo("Voltando ao ponto de restauração aguarde...", ponto.string());
  // Goes through the same load and check as the backup, so the way back counts as done only when
  // tables and rows match the restore point's manifest.
  const std::string volta = carrega(conexao, ponto, manifestoPonto, aguardando);
  r.pontoReaplicado = volta.empty();
  // If the restore point can't be loaded either, the record stays and the restore is offered
  // again.
  if (r.pontoReaplicado) apagaRegistro(local);
  r.erro += r.pontoReaplicado ? "\r\rO banco de dados foi devolvido ao ponto de restauração."
                              : "\r\rO ponto de restauração " + ponto.string() + " não pôde ser carregado: " + volta;
  return r;
}

ResultadoRestauracao RestauraComEspera(const db::ConnectParams& conexao, const fs::path& arquivo,
                                       const LocalRestauracao& local, const rtl::DateTime& agora) {
  auto wait = ui::openWait(kConferindoBackup);
  wait->setDetail(arquivo.string());
  ui::Andamento andamento;
  std::chrono::steady_clock::time_point ultima;  // the first pass of a stage shows the size
  // The first function does the restore in the background and reports only to andamento; the
  // second touches the wait window.
  const auto r = ui::EmSegundoPlano(
      [&] {
        return RestauraBackup(conexao, arquivo, local, agora,
                              [&andamento](const std::string& m, const std::string& d) { andamento.etapa(m, d); });
      },
      [&] {
        andamento.mostra(*wait);
        // The restore point's size as it is written, once a second.
        const auto [mensagem, ponto] = andamento.atual();
        const auto agora = std::chrono::steady_clock::now();
        if (mensagem != kCriandoPonto || agora - ultima < std::chrono::seconds(1)) return;
        ultima = agora;
        std::error_code ec;
        // During this stage the detail text is the restore point's path. The file may not exist
        // yet, and then the size shown is 0.
        const auto bytes = fs::file_size(ponto, ec);
        wait->setDetail("Tamanho do arquivo de backup " + TamanhoMB(ec ? 0 : bytes) + " MB");
      });
  // Shows a stage announced after the last pass of the waiting function.
  andamento.mostra(*wait);
  return r;
}

std::optional<RestauracaoPendente> LeRestauracaoPendente(const fs::path& caminhoPadraoVorlen) {
  std::ifstream in(arquivoRegistro(caminhoPadraoVorlen), std::ios::binary);
  if (!in) return std::nullopt;
  RestauracaoPendente p;
  for (std::string l; std::getline(in, l);) {
    // Split at the first equals sign, so "arquivo=/b/a=1.sql" keeps "/b/a=1.sql" whole. Lines
    // without one are skipped.
    const auto igual = l.find('=');
    if (igual == std::string::npos) continue;
    const std::string k = l.substr(0, igual), v = l.substr(igual + 1);
    if (k == "arquivo") p.arquivo = v;
    if (k == "banco") p.banco = v;
    if (k == "inicio") p.inicio = v;
  }
  return p;
}

// Answers true while a restore of this database is still unfinished, including when its file is
// gone or the user declines.
bool OfereceRestauracaoPendente(const db::ConnectParams& conexao, const LocalRestauracao& local,
                                const rtl::DateTime& agora) {
  const auto p = LeRestauracaoPendente(local.CaminhoPadraoVorlen);
  if (!p || p->banco != conexao.database) return false;  // none, or another database's
  const std::string aviso = "A restauração do backup " + p->arquivo.string() + " iniciada em " + p->inicio +
                            " não terminou: o banco de dados pode estar incompleto.";
  std::error_code ec;
  if (!fs::is_regular_file(p->arquivo, ec)) {
    ui::showMessage(aviso + "\r\rO arquivo do backup não foi encontrado: restaure um backup pela janela "
                            "\"Restaurar Backup\".",
                    ui::Icon::Exclamation);
    return true;
  }
  if (ui::service().ask({ui::kCaption, aviso + "\r\rDeseja restaurar este backup novamente?", ui::Icon::Exclamation,
                         ui::Buttons::YesNo}) != ui::Answer::Yes)
    return true;
  const auto r = RestauraComEspera(conexao, p->arquivo, local, agora);
  if (r.ok)
    ui::showMessage("Restauração realizada com sucesso.", ui::Icon::Information, ui::kCaptionInfo);
  else
    ui::showError("restaurar o backup", r.erro);
  // Reads the record again instead of using r.ok, as a backup refused before loading leaves the
  // earlier record in place.
  return LeRestauracaoPendente(local.CaminhoPadraoVorlen).has_value();
}

}  // namespace lib
