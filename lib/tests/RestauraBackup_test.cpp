#include "lib/RestauraBackup.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>

#include "lib/CifraBackup.h"
#include "lib/ClienteMysql.h"
#include "lib/ManifestoBackup.h"
#include "lib/system_helpers.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace {
namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::TestDatabase;
using testing_support::writeFile;

const rtl::DateTime kAgora{{2026, 12, 14}, {14, 30, 5}};
const std::string kChave(64, '5');

// A dump edited by hand and given a new manifest: whole as far as the restore can tell.
void remanifesta(const fs::path& arquivo, std::string texto) {
  const auto m = texto.rfind("\n-- Vorlen manifesto\n");
  ASSERT_NE(m, std::string::npos);
  writeFile(arquivo, texto.substr(0, m + 1));
  lib::GravaManifesto(arquivo);
}

// `texto` without the piece from `inicio` to the end of the first `fim` after it.
std::string semTrecho(std::string texto, const std::string& inicio, const std::string& fim) {
  const auto a = texto.find(inicio);
  const auto b = texto.find(fim, a);
  EXPECT_NE(a, std::string::npos) << inicio;
  return a == std::string::npos ? texto : texto.erase(a, b + fim.size() - a);
}
std::string trocaByte(std::string texto, const std::string& valor) {
  const auto a = texto.find(valor);
  EXPECT_NE(a, std::string::npos) << valor;
  if (a != std::string::npos) texto[a + valor.size() - 1] ^= 1;
  return texto;
}

class Restauracao : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& c = banco.conn();
    c.execute("CREATE TABLE tcli (Controle INT PRIMARY KEY, Nome VARCHAR(60), Saldo DECIMAL(12,2), Foto BLOB)");
    c.execute("CREATE TABLE tproduto (Controle INT PRIMARY KEY, Descricao VARCHAR(60))");
    for (int i = 1; i <= 50; ++i)
      c.execute("INSERT INTO tcli VALUES (:pC, :pN, :pS, :pF)",
                {{"pC", i}, {"pN", "Cliente ção " + std::to_string(i)}, {"pS", std::to_string(i) + ".25"},
                 {"pF", std::string("\0\x01\xff", 3)}});
    c.execute("INSERT INTO tproduto VALUES (1, 'Pneu 175/70 R13'), (2, 'Óleo 5W30 \\'(a),(b)\\' \"x\" 😀')");
  }

  // Row counts and checksums of the two tables.
  std::string estado() {
    std::string s;
    for (const char* t : {"tcli", "tproduto"}) {
      const auto r = banco.conn().query(std::string("CHECKSUM TABLE ") + t);
      const auto n = banco.conn().query(std::string("SELECT COUNT(*) AS n FROM ") + t);
      s += std::string(t) + ":" + n[0]["n"].asString() + ":" + r[0]["Checksum"].asString() + ";";
    }
    return s;
  }

  fs::path dump() {
    const fs::path p = pasta / "Backup Vorlen copia.sql";  // a name with blanks
    const auto r = lib::ExecutaDumpMysql(banco.params(), p);
    EXPECT_TRUE(r.ok) << r.erro;
    return p;
  }

  // A backup as earlier versions of the program wrote it: the dump tool's own output with
  // table locks and triggers, nothing appended.
  fs::path dumpAntigo() {
    const fs::path p = pasta / "Backup_Vorlen_antigo.sql";
    const db::ConnectParams c = banco.params();
    const fs::path opcoes = pasta / "opcoes.cnf";
    if (!c.password.empty()) writeFile(opcoes, "[client]\n" + lib::LinhaSenhaOpcoes(c.password) + "\n");
    std::vector<std::string> args{"mariadb-dump"};
    for (auto& a : lib::ArgumentosConexao(c, c.password.empty() ? fs::path() : opcoes)) args.push_back(a);
    for (const char* a : {"--opt", "--hex-blob"}) args.push_back(a);
    args.push_back(c.database);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int e = posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    EXPECT_EQ(e, 0);
    int status = -1;
    if (e == 0) waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    fs::remove(opcoes);
    return p;
  }

  lib::LocalRestauracao local() const { return {temp.path(), vorlen.path(), kChave}; }

  TestDatabase banco;
  TempDir pasta, temp, vorlen;
};

TEST_F(Restauracao, BackupThenRestoreGivesTheSameRowsAndChecksums) {
  const std::string antes = estado();
  const fs::path arquivo = dump();
  auto& c = banco.conn();
  c.execute("UPDATE tcli SET Saldo = Saldo + 1 WHERE Controle < 10");
  c.execute("DELETE FROM tproduto WHERE Controle = 2");
  ASSERT_NE(estado(), antes);
  c.execute("DROP TABLE tcli");

  std::vector<std::string> etapas;
  const auto r = lib::RestauraBackup(banco.params(), arquivo, local(), kAgora,
                                     [&](const std::string& m, const std::string&) { etapas.push_back(m); });
  ASSERT_TRUE(r.ok) << r.erro;
  EXPECT_EQ(estado(), antes);
  // The restore point was written first and holds the database as it was just before.
  EXPECT_EQ(r.pontoRestauracao, temp.path() / "Vorlen/Backup/Restauracao/"
                                              "Backup_Vorlen_segunda-feira_14_de_dezembro_de_2026_14_30_05.sql");
  const std::string ponto = readFile(r.pontoRestauracao);
  EXPECT_EQ(ponto.find("CREATE TABLE `tcli`"), std::string::npos);
  EXPECT_NE(ponto.find("CREATE TABLE `tproduto`"), std::string::npos);
  EXPECT_EQ(etapas, (std::vector<std::string>{"Conferindo arquivo de backup aguarde...",
                                              "Criando ponto de restauração aguarde...",
                                              "Restaurando backup aguarde..."}));
}

TEST_F(Restauracao, ADamagedDumpIsRefusedAndTheDatabaseIsUntouched) {
  const fs::path arquivo = dump();
  const std::string inteiro = readFile(arquivo);
  banco.conn().execute("UPDATE tcli SET Nome = 'depois do backup' WHERE Controle = 1");
  const std::string antes = estado();
  struct Caso {
    const char* nome;
    std::string conteudo;
  } casos[] = {
      {"one table's INSERT removed", semTrecho(inteiro, "INSERT INTO `tproduto`", "\n")},
      {"a table's CREATE removed", semTrecho(inteiro, "CREATE TABLE `tproduto`", ";\n")},
      {"a byte changed inside a value", trocaByte(inteiro, "Cliente ção 7")},
      {"cut at the end", inteiro.substr(0, inteiro.size() - 3)},
      {"cut short", inteiro.substr(0, inteiro.size() / 2)},
      {"empty", ""},
      {"not a dump", "isto não é um backup\n"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    writeFile(arquivo, caso.conteudo);
    const auto r = lib::RestauraBackup(banco.params(), arquivo, local(), kAgora);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.erro.find("Nada foi restaurado"), std::string::npos) << r.erro;
    EXPECT_TRUE(r.pontoRestauracao.empty());
    EXPECT_EQ(estado(), antes);
  }
  EXPECT_FALSE(fs::exists(temp.path() / "Vorlen/Backup/Restauracao"));
}

// Backups written before dumps carried a manifest: a whole one (the dump tool's closing
// line at its end), as a dump or in its zip, restores and is checked after loading against
// the rows its own statements hold; one cut short is refused, as is a dump whose manifest
// was damaged.
TEST_F(Restauracao, OlderBackupsWithoutAManifestRestoreWhenWhole) {
  const std::string antes = estado();
  const fs::path novo = dump();
  const fs::path antigo = dumpAntigo();
  const std::string textoAntigo = readFile(antigo);
  ASSERT_EQ(textoAntigo.find("-- Vorlen manifesto"), std::string::npos);
  ASSERT_NE(textoAntigo.find("LOCK TABLES `tcli` WRITE"), std::string::npos);
  ASSERT_NE(textoAntigo.find("\n-- Dump completed"), std::string::npos);
  const fs::path zipAntigo = pasta / "Backup_Vorlen_antigo.zip";
  ASSERT_TRUE(lib::CompactaArquivos({antigo}, zipAntigo));
  const fs::path cortado = pasta / "cortado.sql";
  writeFile(cortado, textoAntigo.substr(0, textoAntigo.find("INSERT INTO `tproduto`")));
  // Rows that vanish while the dump loads: the dump still holds 50 customers.
  const fs::path encolhe = pasta / "encolhe.sql";
  {
    std::string t = textoAntigo;
    t.insert(t.find("UNLOCK TABLES", t.find("INSERT INTO `tcli`")), "DELETE FROM tcli WHERE Controle > 40;\n");
    writeFile(encolhe, t);
  }
  const fs::path danificado = pasta / "manifesto danificado.sql";
  {
    std::string t = readFile(novo);
    const auto linha = t.find("-- tabela `tcli` 50\n");
    ASSERT_NE(linha, std::string::npos);
    t.replace(linha, 19, "-- tabela `tcli` 49");
    writeFile(danificado, t);
  }
  enum Fim { Restaura, Recusa, VoltaAoPonto };  // refused before loading, or put back after
  struct Caso {
    const char* nome;
    fs::path arquivo;
    Fim fim;
    const char* erro;
  } casos[] = {
      {"a dump with its manifest", novo, Restaura, ""},
      {"an older whole dump", antigo, Restaura, ""},
      {"an older whole dump in its zip", zipAntigo, Restaura, ""},
      {"an older dump cut short", cortado, Recusa, "-- Dump completed"},
      {"a dump with a damaged manifest", danificado, Recusa, "não conferem com o seu manifesto"},
      {"an older dump that loads short", encolhe, VoltaAoPonto, "A tabela tcli ficou com 40 linhas; o backup tem 50."},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    banco.conn().execute("DELETE FROM tcli WHERE Controle > 25");
    banco.conn().execute("UPDATE tproduto SET Descricao = 'depois do backup' WHERE Controle = 1");
    const std::string mexido = estado();
    ASSERT_NE(mexido, antes);
    const auto r = lib::RestauraBackup(banco.params(), caso.arquivo, local(), kAgora);
    EXPECT_EQ(r.ok, caso.fim == Restaura) << r.erro;
    EXPECT_NE(r.erro.find(caso.erro), std::string::npos) << r.erro;
    EXPECT_EQ(estado(), caso.fim == Restaura ? antes : mexido);
    if (caso.fim == Recusa) {
      EXPECT_NE(r.erro.find("Nada foi restaurado"), std::string::npos) << r.erro;
      EXPECT_TRUE(r.pontoRestauracao.empty());
    }
    EXPECT_EQ(r.pontoReaplicado, caso.fim == VoltaAoPonto);
  }
}

// A dump the client rejects half-way (its tables already dropped) is a failure, and the
// database goes back to the restore point.
TEST_F(Restauracao, AClientFailureIsReportedAndTheRestorePointPutBack) {
  const fs::path arquivo = dump();
  std::string texto = readFile(arquivo);
  const auto pos = texto.find("INSERT INTO `tcli`");
  ASSERT_NE(pos, std::string::npos);
  texto.insert(pos, "INSERT INTO tabela_que_nao_existe VALUES (1);\n");
  remanifesta(arquivo, texto);
  banco.conn().execute("UPDATE tproduto SET Descricao = 'novo' WHERE Controle = 1");
  const std::string antes = estado();

  const auto r = lib::RestauraBackup(banco.params(), arquivo, local(), kAgora);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.erro.find("A restauração do backup falhou"), std::string::npos) << r.erro;
  EXPECT_NE(r.erro.find("tabela_que_nao_existe"), std::string::npos) << r.erro;
  EXPECT_TRUE(r.pontoReaplicado);
  EXPECT_EQ(estado(), antes);
  EXPECT_FALSE(lib::LeRestauracaoPendente(vorlen.path()));  // the database is whole again
}

// A backup file made to run commands on the workstation, whole by its manifest and
// without the line by which newer dump tools ask the client for its sandbox: the client
// refuses its client commands, the restore fails and the database goes back.
TEST_F(Restauracao, ABackupWithClientCommandsRunsNoneOfThem) {
  const fs::path arquivo = dump();
  std::string inteiro = readFile(arquivo);
  if (inteiro.rfind("/*M!999999", 0) == 0) inteiro.erase(0, inteiro.find('\n') + 1);
  const fs::path marca = pasta / "executado";
  testing_support::writeFile(pasta / "outro.sql", "CREATE TABLE tlido_de_outro (Controle INT);\n");
  const auto pos = inteiro.find("INSERT INTO `tproduto`");
  ASSERT_NE(pos, std::string::npos);
  banco.conn().execute("UPDATE tproduto SET Descricao = 'atual' WHERE Controle = 1");
  const std::string antes = estado();
  for (const std::string comando : {"\\! touch " + marca.string(), "system touch " + marca.string(),
                                    "source " + (pasta / "outro.sql").string()}) {
    SCOPED_TRACE(comando);
    std::string texto = inteiro;
    texto.insert(pos, comando + "\n");
    remanifesta(arquivo, texto);
    const auto r = lib::RestauraBackup(banco.params(), arquivo, local(), kAgora);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.pontoReaplicado) << r.erro;
    EXPECT_FALSE(fs::exists(marca));
    EXPECT_TRUE(banco.conn()
                    .query("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
                           "TABLE_NAME = 'tlido_de_outro'")
                    .empty());
    EXPECT_EQ(estado(), antes);
  }
}

// The program's own backup as it was written: the zip archive, and the same encrypted as
// the cloud and the e-mail carry it.
TEST_F(Restauracao, TheBackupArchivePlainOrEncryptedRestoresAsWritten) {
  const std::string antes = estado();
  const fs::path sql = dump();
  const fs::path zip = pasta / "Backup_Vorlen_copia.zip";
  ASSERT_TRUE(lib::CompactaArquivos({sql}, zip));
  const fs::path cifrado = pasta / "Backup_Vorlen_cifrado.zip";
  lib::CifraArquivo(zip, cifrado, lib::ChaveBackupDeTexto(kChave));
  fs::remove(sql);
  for (const fs::path& arquivo : {zip, cifrado}) {
    SCOPED_TRACE(arquivo.filename().string());
    banco.conn().execute("DELETE FROM tcli WHERE Controle > 25");
    ASSERT_NE(estado(), antes);
    const auto r = lib::RestauraBackup(banco.params(), arquivo, local(), kAgora);
    ASSERT_TRUE(r.ok) << r.erro;
    EXPECT_EQ(estado(), antes);
    EXPECT_FALSE(fs::exists(temp / "Vorlen/Backup/Restauracao/Aberto"));  // nothing left unpacked
  }
  // Another installation's key opens nothing.
  auto outro = local();
  outro.ChaveBackup = std::string(64, '6');
  banco.conn().execute("DELETE FROM tcli WHERE Controle > 25");
  const std::string depois = estado();
  const auto r = lib::RestauraBackup(banco.params(), cifrado, outro, kAgora);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.erro.find("não pertence a esta instalação"), std::string::npos) << r.erro;
  EXPECT_EQ(estado(), depois);
}

TEST_F(Restauracao, AnUnreachableServerWritesNoRestorePointAndRestoresNothing) {
  const fs::path arquivo = dump();
  db::ConnectParams p = banco.params();
  p.host = "127.0.0.1";
  p.unixSocket.clear();
  p.port = 1;  // nothing listens there
  const auto r = lib::RestauraBackup(p, arquivo, local(), kAgora);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.erro.find("ponto de restauração não pôde ser criado"), std::string::npos) << r.erro;
  EXPECT_TRUE(r.pontoRestauracao.empty());
}

// The restore as the screens run it: every stage under its own text, the restore point's
// size as it grows, and the screen served all along (its passes counted by stage): the
// unpacking, the check of the dump and the final count of the rows run off its thread.
TEST_F(Restauracao, UnderTheWaitScreenEachStageHasItsTextAndTheScreenKeepsRepainting) {
  auto& c = banco.conn();
  c.execute("CREATE TABLE tfoto (Controle INT PRIMARY KEY, Foto LONGBLOB)");
  std::mt19937 sorteio(7);
  for (int i = 1; i <= 160; ++i) {
    std::string bytes(100000, '\0');
    for (auto& b : bytes) b = static_cast<char>(sorteio());
    c.execute("INSERT INTO tfoto VALUES (:pC, :pF)", {{"pC", i}, {"pF", bytes}});
  }
  const std::string antes = estado();
  const fs::path zip = pasta / "Backup_Vorlen_grande.zip";
  ASSERT_TRUE(lib::CompactaArquivos({dump()}, zip));
  c.execute("DELETE FROM tcli WHERE Controle > 25");

  struct Servico : ui::ScriptedService {
    std::map<std::string, int> passos;
    void processEvents() override { ++passos[waitMessages().empty() ? "" : waitMessages().back()]; }
  } servico;
  ui::ScopedService instalado{servico};
  const auto r = lib::RestauraComEspera(banco.params(), zip, local(), kAgora);
  ASSERT_TRUE(r.ok) << r.erro;
  EXPECT_EQ(estado(), antes);
  EXPECT_EQ(servico.openWaitScreens(), 0);
  const auto& m = servico.waitMessages();
  const std::vector<std::string> esperadas{"Conferindo arquivo de backup aguarde...",
                                           "Descompactando arquivo de backup aguarde...",
                                           "Conferindo arquivo de backup aguarde...",
                                           "Criando ponto de restauração aguarde...",
                                           "Restaurando backup aguarde..."};
  EXPECT_EQ(m, esperadas);
  for (const char* etapa : {"Descompactando arquivo de backup aguarde...", "Conferindo arquivo de backup aguarde...",
                            "Criando ponto de restauração aguarde...", "Restaurando backup aguarde..."})
    EXPECT_GE(servico.passos[etapa], 2) << etapa;
  const auto& d = servico.waitDetails();
  EXPECT_NE(std::find_if(d.begin(), d.end(),
                         [](const std::string& x) { return x.rfind("Tamanho do arquivo de backup ", 0) == 0; }),
            d.end());
}

}  // namespace
