// The rows of DBSeller 1.00 and 2.04 and Contass (nfse/provedores/DBSeller.cpp): "e:"
// operations with the message alone in "xml", no action, the service's own error element.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

LinhaProvedor DBSeller(std::string provedor, std::string versao, std::string operacao, std::string soap,
                       std::string raiz) {
  LinhaProvedor l;
  l.nome = provedor + (versao == "2.04" ? "204" : "") + operacao;
  l.provedor = std::move(provedor);
  l.versao = std::move(versao);
  l.operacao = operacao;
  l.acao = "\"\"";  // no action: SOAP 1.1 sends the empty one
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "xml";
  l.raiz = std::move(raiz);
  l.resposta = "DBSeller/" + operacao + (l.versao == "2.04" ? "204" : "") + ".xml";
  if (l.versao == "2.04") l.ini = "HomNameSpace=https://nfse.dbseller.example/webservice/index/homologacao";
  return l;
}

// An answer with the service's own error element: its code and text, or nothing when the
// text is empty; an ABRASF list beside it is read alone.
LinhaProvedor Erro(const std::string& provedor, const std::string& versao, const std::string& arquivo,
                   std::map<std::string, std::string> lido) {
  return Com(DBSeller(provedor, versao, "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"), [&](LinhaProvedor& l) {
    l.nome += arquivo;
    l.resposta = "DBSeller/" + arquivo + ".xml";
    l.assinados = {""};
    l.lido = std::move(lido);
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // The first layout: the message in CDATA, no Id attributes, the lot signed.
    Com(DBSeller("DBSeller", "1.00", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          l.trechos = {"<LoteRps><NumeroLote>0009</NumeroLote>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "DB-5"}};
        }),
    Erro("DBSeller", "1.00", "ErroWebService", {{"Sucesso", "N"}, {"Erros", "E9"}, {"Erro1", "Prestador nao habilitado"}}),
    Erro("DBSeller", "1.00", "ErroWebServiceVazio", {{"Sucesso", "S"}, {"Protocolo", ""}}),
    Erro("DBSeller", "1.00", "ErroListaEWebService", {{"Sucesso", "N"}, {"Erros", "E160"}}),
    Com(DBSeller("DBSeller", "1.00", "Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}}; }),
    // Contass sends and reads as DBSeller.
    Com(DBSeller("Contass", "1.00", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          l.trechos = {"<LoteRps><NumeroLote>0009</NumeroLote>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "DB-5"}};
        }),
    Erro("Contass", "1.00", "ErroWebService", {{"Sucesso", "N"}, {"Erros", "E9"}}),
    // 2.04: the message escaped, the issuer in the lot's Prestador group, the values always written.
    Com(DBSeller("DBSeller", "2.04", "EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          l.trechos = {"<NumeroLote>0009</NumeroLote><Prestador><CpfCnpj>", "<TomadorServico>",
                       "<ValorDeducoes>0.00</ValorDeducoes>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "DB-204"}};
        }),
    Erro("DBSeller", "2.04", "ErroWebService204", {{"Sucesso", "N"}, {"Erros", "E10"}, {"Erro1", "Lote recusado"}}),
    // The rendered services: the issuer and the period inside an inner ConsultarNfseEnvio,
    // no page.
    Com(DBSeller("DBSeller", "2.04", "ConsultarServicoPrestado", "ConsultarNfseServicoPrestado",
                 "ConsultarNfseServicoPrestadoEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<ConsultarNfseServicoPrestadoEnvio xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">"
                       "<ConsultarNfseEnvio><Prestador><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>"
                       "<InscricaoMunicipal>12345</InscricaoMunicipal></Prestador><PeriodoEmissao>"
                       "<DataInicial>2024-03-01</DataInicial><DataFinal>2024-03-31</DataFinal></PeriodoEmissao>"
                       "</ConsultarNfseEnvio></ConsultarNfseServicoPrestadoEnvio>"};
          l.ausentes = {"Pagina"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "101"}};
        }),
    Com(DBSeller("DBSeller", "2.04", "EnviarLote", "", ""),
        [](LinhaProvedor& l) {
          l.nome = "DBSeller204SemNameSpace";
          l.ini.clear();
          l.recusado = true;
          l.lido = {{"Erros", "X999"}, {"Sucesso", "N"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(DBSeller, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
