/*
 * Gathers the missing settings in one pass instead of stopping at the first. FaltasParaEmitir
 * checks the certificate, the model's settings row and the tax table independently, each adding
 * its lines to one vector; ProntoParaEmitir turns a non-empty vector into a single message box and
 * a false result. Both only read, and each call queries the database again.
 */
#include "sales/fiscal/PreparoNota.h"

#include "lib/TabelaIBPTax.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

namespace vendas::fiscal {
namespace {

constexpr const char* kDadosEmpresa = "Utilitarios > Dados da sua Empresa > Novo";
constexpr const char* kConfiguracaoFiscal = "Utilitarios > Configuração Gerais > Configuração Fiscal";

std::string onde(const char* menu) { return std::string(" (") + menu + ")."; }

}  // namespace

std::vector<std::string> FaltasParaEmitir(db::Connection& c, int modelo, const std::filesystem::path& pasta) {
  // A model other than 65 is treated as an NF-e.
  const bool nfce = modelo == 65;
  const std::string sigla = nfce ? "NFC-e" : "NF-e";
  std::vector<std::string> faltas;

  const auto cert = c.query("SELECT Modelo, Arquivo, NumeroSerie FROM tcertificadodigital LIMIT 1");
  // An A1 certificate needs its file and an A3 its serial number; an A1 row with only a serial
  // number, or another Modelo, counts as not indicated.
  const bool temCertificado =
      !cert.empty() && ((cert[0]["Modelo"].asString() == "A1" && !cert[0]["Arquivo"].asString().empty()) ||
                        (cert[0]["Modelo"].asString() == "A3" && !cert[0]["NumeroSerie"].asString().empty()));
  if (!temCertificado)
    faltas.push_back("O certificado digital da empresa não foi indicado" + onde(kDadosEmpresa));

  // The table name is one of two fixed texts, so no outside text enters the SQL. Without a row a
  // single line is added, as the fields tested below have nothing to be read from.
  const auto cfg = c.query(std::string("SELECT * FROM ") + (nfce ? "tnfce" : "tnfe") + " ORDER BY Controle LIMIT 1");
  if (cfg.empty()) {
    faltas.push_back("A configuração da " + sigla + " não existe: informe o ambiente e o número da última " + sigla +
                     " emitida" + onde(kConfiguracaoFiscal));
  } else {
    const std::string ambiente = cfg[0]["Ambiente"].asString();
    if (ambiente != "HOMOLOGACAO" && ambiente != "PRODUCAO")
      faltas.push_back("O ambiente da " + sigla + " (homologação ou produção) não foi escolhido" +
                       onde(kConfiguracaoFiscal));
    // Null and 0 differ: 0 is a valid answer and adds no line.
    if (cfg[0]["Numero"].isNull())
      faltas.push_back("O número da última " + sigla + " emitida não foi informado (0 quando nenhuma foi emitida)" +
                       onde(kConfiguracaoFiscal));
    if (nfce && cfg[0]["IdCSC"].asString().empty())
      faltas.push_back("O Id CSC da NFC-e, fornecido pela Secretaria da Fazenda, não foi informado" +
                       onde(kConfiguracaoFiscal));
    if (nfce && cfg[0]["CSC"].asString().empty())
      faltas.push_back("O CSC (código de segurança do contribuinte) da NFC-e, fornecido pela Secretaria da Fazenda, "
                       "não foi informado" + onde(kConfiguracaoFiscal));
  }

  const auto tabela = lib::ArquivoTabelaIBPTax(c, pasta);
  // Only the file's existence is tested, not its content.
  if (!std::filesystem::exists(tabela))
    faltas.push_back("A tabela de tributos aproximados não foi encontrada: baixe do site do IBPT o arquivo "
                     "TabelaIBPTax e grave-o como " + tabela.string() + ".");
  return faltas;
}

bool ProntoParaEmitir(db::Connection& c, int modelo, const std::filesystem::path& pasta) {
  const auto faltas = FaltasParaEmitir(c, modelo, pasta);
  if (faltas.empty()) return true;
  std::string texto = std::string("Antes de emitir a ") + (modelo == 65 ? "NFC-e" : "NF-e") + " é preciso configurar:";
  for (const auto& f : faltas) texto += "\n\n- " + f;
  ui::showMessage(texto, ui::Icon::Exclamation);
  return false;
}

}  // namespace vendas::fiscal
