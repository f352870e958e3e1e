/*
 * Finds the price of a vehicle through two calls to the FIPE web service. CodigosFipeVeiculo turns
 * a model name and year into the codes the service asks for, EnderecoFipe gives the base address,
 * and ConsultaFipe first fetches the reference tables, then sends the first table's code with the
 * vehicle's codes to get the value. The request helper reports trouble by throwing, and
 * ConsultaFipe turns that into a message and an empty result.
 */
#include "registry/customers/Fipe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "lib/ConsultaCampo.h"
#include "platform/db/db.h"
#include "platform/net/http.h"
#include "platform/ui/messages.h"

namespace clientes {
namespace {

// No slash at the end, because ConsultaFipe appends paths that begin with one; a configured
// address has to follow the same form.
constexpr const char* kEnderecoPublico = "https://veiculos.fipe.org.br/api/veiculos";

// Sends no body, the parameters being part of the URL, and throws on a failed status or on text
// that is not JSON, so calls belong inside a try block.
QJsonDocument posta(const std::string& url) {
  net::HttpRequest r;
  r.method = "POST";
  r.url = url;
  r.headers = {{"Content-Type", "application/json"}, {"Referer", "https://veiculos.fipe.org.br"}};
  net::TransferOptions o;
  o.connectTimeoutMs = 10000;
  o.timeoutMs = 20000;
  const auto resp = net::httpRequest(r, o);
  if (!resp.ok()) throw std::runtime_error("O serviço respondeu " + std::to_string(resp.status));
  QJsonParseError erro;
  auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(resp.body), &erro);
  if (erro.error != QJsonParseError::NoError) throw std::runtime_error("Resposta inválida do serviço.");
  return doc;
}

std::string campo(const QJsonObject& o, const char* nome) {
  const auto v = o.value(nome);
  // A JSON number becomes text without decimals or exponent, 2015 giving "2015"; a missing field
  // gives empty text.
  return v.isDouble() ? QString::number(v.toDouble(), 'f', 0).toStdString() : v.toString().toStdString();
}

std::string parametro(const std::string& s) {
  return QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(s))).toStdString();
}

}  // namespace

std::string EnderecoFipe(db::Connection& c) {
  const std::string e = lib::RetornaConfiguracao(c, "FipeEnderecoServico");
  return e.empty() ? kEnderecoPublico : e;
}

std::optional<CodigosFipe> CodigosFipeVeiculo(db::Connection& c, const std::string& nomeModelo,
                                              const std::string& anoMod) {
  // The condition on fp_ano.ano drops models that have no row for that year, even though the join
  // is a left one; when several rows match, the first is used.
  const auto r = c.query(
      "SELECT fp_modelo.codigo_modelo, fp_modelo.codigo_marca, fp_marca.tipo, fp_ano.combustivel FROM fp_modelo"
      " LEFT JOIN fp_marca ON fp_modelo.codigo_marca = fp_marca.codigo_marca"
      " LEFT JOIN fp_ano ON fp_modelo.codigo_modelo = fp_ano.codigo_modelo"
      " WHERE fp_modelo.modelo = :pMod AND fp_ano.ano = :pAno",
      {{"pMod", nomeModelo}, {"pAno", anoMod}});
  if (r.empty()) return std::nullopt;
  return CodigosFipe{static_cast<int>(r[0]["tipo"].asInt()), r[0]["codigo_modelo"].asString(),
                     r[0]["codigo_marca"].asString()};
}

std::optional<ValorFipe> ConsultaFipe(const std::string& base, int tipo, const std::string& modelo,
                                      const std::string& marca, const std::string& anoModelo) {
  try {
    const auto tabelas = posta(base + "/ConsultarTabelaDeReferencia");
    if (!tabelas.isArray() || tabelas.array().isEmpty()) throw std::runtime_error("Nenhuma tabela de referência.");
    const std::string referencia = campo(tabelas.array().first().toObject(), "Codigo");
    // The fuel code follows from the vehicle type: "3" for type 3, "1" for the others.
    const std::string combustivel = tipo == 3 ? "3" : "1";
    const auto v = posta(base + "/ConsultarValorComTodosParametros/?codigoTipoVeiculo=" + std::to_string(tipo) +
                         "&codigoTabelaReferencia=" + parametro(referencia) + "&codigoModelo=" + parametro(modelo) +
                         "&codigoMarca=" + parametro(marca) + "&ano=&codigoTipoCombustivel=" + combustivel +
                         "&anoModelo=" + parametro(anoModelo.substr(0, 4)) + "&tipoConsulta=Tradicional");
    const QJsonObject o = v.object();
    ValorFipe r;
    r.MesReferencia = campo(o, "MesReferencia");
    r.CodigoFipe = campo(o, "CodigoFipe");
    r.Marca = campo(o, "Marca");
    r.Modelo = campo(o, "Modelo");
    r.AnoModelo = campo(o, "AnoModelo");
    r.Combustivel = campo(o, "Combustivel");
    r.Autenticacao = campo(o, "Autenticacao");
    r.DataConsulta = campo(o, "DataConsulta");
    r.Valor = campo(o, "Valor");
    return r;
  } catch (const std::exception& e) {
    ui::showError("consulta fipe", e.what());
    return std::nullopt;
  }
}

}  // namespace clientes
