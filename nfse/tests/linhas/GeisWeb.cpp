// The rows of GeisWeb (nfse/provedores/GeisWeb.cpp): SOAP-encoded "geis:" operations with
// the message escaped in the element of its own name, each RPS signed, every message
// checked against the published GEISWEB schemas.
#include "nfse/tests/TabelaProvedores.h"

#include "nfse/RUDaNFSeXClass.h"

namespace nfse_teste {
namespace {

constexpr const char* kServicoHom = "urn:https://www.geisweb.com.br/homologacao/modelo/webservice/GeisWebServiceImpl.php";

LinhaProvedor GeisWeb(std::string operacao, std::string op, std::string schema) {
  LinhaProvedor l;
  l.nome = "GeisWeb" + operacao;
  l.provedor = "GeisWeb";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = std::string(kServicoHom) + "#" + op;
  l.tipoConteudo = "text/xml";
  l.corpo = op;
  l.campo = op + "/" + op;
  l.raiz = op;
  l.schema = "GEISWEB/" + schema;
  l.resposta = "GeisWeb/" + operacao + ".xml";
  l.params = "AliasCidade:cajamar";
  l.trechosEnvelope = {"<geis:" + op + " soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><" + op +
                           " xsi:type=\"xsd:string\">&lt;",
                       std::string("xmlns:geis=\"") + kServicoHom + "\""};
  return l;
}

LinhaProvedor Lote() {
  auto l = GeisWeb("EnviarLoteSincrono", "EnviaLoteRps", "envio_lote_rps.xsd");
  l.trechos = {"<CnpjCpf>11222333000181</CnpjCpf><NumeroLote>0009</NumeroLote><Rps xmlns=",
               "<CodigoServico>1401</CodigoServico><TipoLancamento>N</TipoLancamento>",
               "<DataEmissao>05/03/2024</DataEmissao>"};
  // Each RPS signed as a whole, on its own.
  l.assinadoCadaUm = "Rps";
  l.assinados = {"", ""};
  l.lido = {{"Sucesso", "S"},
            {"NumeroNota", "402"},
            {"CodigoVerificacao", "GW-402"},
            {"Link", "https://www.geisweb.com.br/nfse?n=402&c=GW-402"},
            {"Notas", "2"},
            {"Nota1", "401"},
            {"Nota1.Rps", "7"},
            {"Discriminacao1", "Troca de oleo & filtro\r\nna loja"}};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    Lote(),
    // A text with "&" is escaped once in the message and once more in the SOAP body.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "GeisWebEnviarLoteEscapadoUmaVez";
          l.discriminacao = "Oleo & filtro <5W30>";
          l.trechos = {"<Discriminacao>Oleo &amp; filtro &lt;5W30&gt;</Discriminacao>"};
          l.trechosEnvelope.push_back("Oleo &amp;amp; filtro &amp;lt;5W30&amp;gt;");
          l.lido = {{"Sucesso", "S"}};
        }),
    // The service's Msg and no note: two errors.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "GeisWebEnviarLoteErro";
          l.resposta = "GeisWeb/EnviarLoteSincronoErro.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "E45,X203"}, {"Erro1", "Prestador sem autorizacao para emitir"}};
        }),
    // In production the municipality's end point, named by its alias.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "GeisWebEnviarLoteProducao";
          l.producao = true;
          const std::string servico = "urn:https://www.geisweb.com.br/producao/cajamar/webservice/GeisWebServiceImpl.php";
          l.acao = servico + "#EnviaLoteRps";
          l.trechosEnvelope[1] = "xmlns:geis=\"" + servico + "\"";
          l.lido = {{"Sucesso", "S"}};
        }),
    // Without the alias nothing is sent in production.
    Com(Lote(),
        [](LinhaProvedor& l) {
          l.nome = "GeisWebSemAliasCidade";
          l.producao = true;
          l.params = "";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"},
                    {"Erros", "X999"},
                    {"Erro1", "Erro de Conexão: O município Amparo (3501905) não tem o nome do seu serviço: falta "
                              "AliasCidade em Params na tabela de municípios."}};
        }),
    Com(GeisWeb("ConsultarLote", "ConsultaLoteRps", "consulta_lote_rps.xsd"),
        [](LinhaProvedor& l) {
          l.lote = "9";
          l.trechos = {"<Consulta><CnpjCpfPrestador>11222333000181</CnpjCpfPrestador><NumeroLote>9</NumeroLote>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "401"}};
        }),
    Com(GeisWeb("ConsultarLote", "ConsultaLoteRps", "consulta_lote_rps.xsd"),
        [](LinhaProvedor& l) {
          l.nome = "GeisWebConsultarLoteVazio";
          l.resposta = "GeisWeb/ConsultarLoteVazio.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X208"}, {"Notas", "0"}};
        }),
    // One number: the single-number form; a note with TipoLancamento "c" is cancelled.
    Com(GeisWeb("ConsultarNFSePorNumero", "ConsultaNfse", "consulta_nfse.xsd"),
        [](LinhaProvedor& l) {
          l.trechos = {"<NumeroNfse>201</NumeroNfse><DtInicial/><DtFinal/><NumeroInicial/><NumeroFinal/><Pagina>1</Pagina>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "201"}};
        }),
    // No reason is sent, and the cancelled note comes back.
    Com(GeisWeb("Cancelar", "CancelaNfse", "cancela_nfse.xsd"),
        [](LinhaProvedor& l) {
          l.trechos = {"<Cancela><CnpjCpfPrestador>11222333000181</CnpjCpfPrestador><NumeroNfse>101</NumeroNfse></Cancela>"};
          l.ausentes = {"Erro na emissao"};
          l.lido = {{"Sucesso", "S"}, {"NumeroLote", "55"}, {"Notas", "1"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(GeisWeb, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
