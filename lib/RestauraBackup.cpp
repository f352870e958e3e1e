#include "lib/RestauraBackup.h"

#include <fstream>
#include <set>

#include "lib/ClienteMysql.h"
#include "lib/FazBackup.h"
#include "platform/rtl/format.h"

namespace lib {
namespace fs = std::filesystem;

fs::path CaminhoPontoRestauracao(const fs::path& tempWindows, const rtl::DateTime& agora) {
  std::string hora = rtl::FormatDateTime("hh:nn:ss", agora);
  for (char& c : hora)
    if (c == ':') c = '_';
  return tempWindows / "Vorlen" / "Backup" / "Restauracao" / (NomeBackup(agora) + "_" + hora + ".sql");
}

std::vector<std::string> TabelasDoDump(const fs::path& dump) {
  std::vector<std::string> r;
  std::ifstream in(dump, std::ios::binary);
  std::string linha;
  const std::string prefixo = "CREATE TABLE `";
  while (std::getline(in, linha)) {
    if (linha.compare(0, prefixo.size(), prefixo) != 0) continue;
    const auto fim = linha.find('`', prefixo.size());
    if (fim != std::string::npos) r.push_back(linha.substr(prefixo.size(), fim - prefixo.size()));
  }
  return r;
}

namespace {

// Every table of the dump is in the database (names as the server lists them).
std::string faltando(const db::ConnectParams& conexao, const std::vector<std::string>& tabelas) {
  db::Connection c;
  c.connect(conexao);
  std::set<std::string> existem;
  for (const auto& row : c.query("SELECT TABLE_NAME AS t FROM information_schema.TABLES WHERE TABLE_SCHEMA = :pB",
                                 {{"pB", conexao.database}}))
    existem.insert(row["t"].asString());
  for (const auto& t : tabelas)
    if (!existem.count(t)) return t;
  return {};
}

}  // namespace

ResultadoRestauracao RestauraBackup(const db::ConnectParams& conexao, const fs::path& dump,
                                    const fs::path& tempWindows, const rtl::DateTime& agora,
                                    const EtapaRestauracao& etapa, const std::function<void()>& aguardando) {
  auto passo = [&](const std::string& m, const std::string& d) {
    if (etapa) etapa(m, d);
  };
  ResultadoRestauracao r;
  if (!fs::is_regular_file(dump) || !DumpCompleto(dump)) {
    r.erro = "O arquivo " + dump.string() +
             " não é um backup completo (está danificado ou incompleto). Nada foi restaurado.";
    return r;
  }
  const auto tabelas = TabelasDoDump(dump);

  const fs::path ponto = CaminhoPontoRestauracao(tempWindows, agora);
  passo("Criando ponto de restauração aguarde...", ponto.string());
  std::error_code ec;
  fs::create_directories(ponto.parent_path(), ec);
  const auto d = ExecutaDumpMysql(conexao, ponto, aguardando);
  if (!d.ok || !DumpCompleto(ponto)) {
    fs::remove(ponto, ec);
    r.erro = "O ponto de restauração não pôde ser criado, por isso nada foi restaurado." +
             (d.erro.empty() ? std::string() : "\r\r" + d.erro);
    return r;
  }
  r.pontoRestauracao = ponto;
  passo("Restaurando backup aguarde...", dump.string());
  const auto c = ExecutaScriptMysql(conexao, dump, aguardando);
  std::string erro = c.erro;
  if (c.ok) {
    try {
      const std::string falta = faltando(conexao, tabelas);
      if (!falta.empty()) erro = "A tabela " + falta + " do backup não está no banco de dados restaurado.";
    } catch (const std::exception& e) {
      erro = e.what();
    }
  }
  if (c.ok && erro.empty()) {
    r.ok = true;
    return r;
  }
  r.erro = "A restauração do backup falhou: " + (erro.empty() ? std::string("erro desconhecido.") : erro);
  passo("Voltando ao ponto de restauração aguarde...", ponto.string());
  const auto volta = ExecutaScriptMysql(conexao, ponto, aguardando);
  r.pontoReaplicado = volta.ok;
  r.erro += volta.ok ? "\r\rO banco de dados foi devolvido ao ponto de restauração."
                     : "\r\rO ponto de restauração " + ponto.string() + " não pôde ser carregado: " + volta.erro;
  return r;
}

}  // namespace lib
