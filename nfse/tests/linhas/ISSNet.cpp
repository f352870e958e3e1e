// The rows of ISSNet (nfse/provedores/ISSNet.cpp): the first layout on ISSNet's own
// schemas, the whole message escaped in "xml"; version 2.04 on the ABRASF actions, the
// message as it is.
#include "nfse/tests/TabelaProvedores.h"

#include <algorithm>

#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

namespace nfse_teste {
namespace {

constexpr const char* kNfd = "http://www.issnetonline.com.br/webservice/nfd/";
constexpr const char* kVsd = "http://www.issnetonline.com.br/webserviceabrasf/vsd/";
constexpr const char* kCpf = "12345678909";

LinhaProvedor ISSNet(std::string operacao, std::string elemento, std::string raiz, std::string schema) {
  LinhaProvedor l;
  l.nome = "ISSNet" + operacao;
  l.provedor = "ISSNet";
  l.versao = "1.00";
  l.operacao = operacao;
  l.acao = std::string(kNfd) + elemento;
  l.tipoConteudo = "text/xml";
  l.envelope = Envelope::Soap11;
  l.corpo = std::move(elemento);
  l.campo = "xml";
  l.raiz = std::move(raiz);
  l.schema = schema.empty() ? "" : "ISSNET/" + schema;
  l.resposta = "ISSNet/" + operacao + ".xml";
  return l;
}

LinhaProvedor ISSNet204(std::string operacao, std::string elemento, std::string raiz) {
  LinhaProvedor l;
  l.nome = "ISSNet204" + operacao;
  l.provedor = "ISSNet";
  l.versao = "2.04";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + elemento;
  l.tipoConteudo = "text/xml";
  l.envelope = Envelope::Soap11;
  l.corpo = std::move(elemento);
  l.campo = "nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "ISSNET/nfse_v2-04.xsd";
  l.resposta = "ISSNet204/" + operacao + ".xml";
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot's issuer inside a CpfCnpj group that closes before its registration; the
    // RPS's own issuer likewise; no Id attributes.
    Com(ISSNet("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio", "servico_enviar_lote_rps_envio.xsd"),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          l.trechos = {"<tc:NumeroLote>0009</tc:NumeroLote><tc:CpfCnpj><tc:Cnpj>11222333000181</tc:Cnpj></tc:CpfCnpj>"
                       "<tc:InscricaoMunicipal>12345</tc:InscricaoMunicipal>",
                       "<tc:Prestador><tc:CpfCnpj><tc:Cnpj>11222333000181</tc:Cnpj></tc:CpfCnpj>",
                       "<tc:MunicipioPrestacaoServico>3501905</tc:MunicipioPrestacaoServico>",
                       "<tc:Cidade>3501905</tc:Cidade><tc:Estado>SP</tc:Estado>", "<tc:InfRps>"};
          l.lido = {{"Protocolo", "ISS77"}, {"Sucesso", "S"}};
        }),
    // An issuer identified by its CPF: the lot and every RPS name it as Cpf.
    Com(ISSNet("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio", "servico_enviar_lote_rps_envio.xsd"),
        [](LinhaProvedor& l) {
          l.nome = "ISSNetEnviarLoteEmitenteCpf";
          l.emitente = kCpf;
          l.assinados = {""};
          l.trechos = {"<tc:NumeroLote>0009</tc:NumeroLote><tc:CpfCnpj><tc:Cpf>12345678909</tc:Cpf></tc:CpfCnpj>"
                       "<tc:InscricaoMunicipal>12345</tc:InscricaoMunicipal>",
                       "<tc:Prestador><tc:CpfCnpj><tc:Cpf>12345678909</tc:Cpf></tc:CpfCnpj>"};
          l.lido = {{"Protocolo", "ISS77"}, {"Sucesso", "S"}};
        }),
    Com(ISSNet("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio", "servico_enviar_lote_rps_envio.xsd"),
        [](LinhaProvedor& l) {
          l.nome = "ISSNetEnviarLoteRecusado";
          l.resposta = "ISSNet/EnviarLoteRecusado.xml";
          l.assinados = {""};
          l.lido = {{"Sucesso", "N"}, {"Erros", "E160"}, {"Erro1", "CPF do prestador inválido"}};
        }),
    Com(ISSNet("ConsultarSituacao", "ConsultaSituacaoLoteRPS", "ConsultarSituacaoLoteRpsEnvio",
               "servico_consultar_situacao_lote_rps_envio.xsd"),
        [](LinhaProvedor& l) {
          l.assinados = {};
          l.trechos = {"<Prestador><tc:CpfCnpj><tc:Cnpj>11222333000181</tc:Cnpj></tc:CpfCnpj>", "<Protocolo>PROT1</Protocolo>"};
          l.lido = {{"Situacao", "4"}};
        }),
    // A returned note whose issuer is identified by its CPF is read with that CPF.
    Com(ISSNet("ConsultarLote", "ConsultarLoteRps", "ConsultarLoteRpsEnvio", "servico_consultar_lote_rps_envio.xsd"),
        [](LinhaProvedor& l) {
          l.nome = "ISSNetConsultarLoteEmitenteCpf";
          l.emitente = kCpf;
          l.assinados = {};
          l.trechos = {"<Prestador><tc:CpfCnpj><tc:Cpf>12345678909</tc:Cpf></tc:CpfCnpj>"};
          l.lido = {{"Notas", "1"}, {"Nota1", "301"}, {"Nota1.Rps", "7"}, {"Nota1.Prestador", kCpf},
                    {"Discriminacao1", "Troca de oleo & filtro"}};
        }),
    // The escaped declaration and p1:CancelarNfseEnvio with the three declarations around
    // Pedido, which carries none and is signed whole.
    Com(ISSNet("Cancelar", "CancelarNfse", "CancelarNfseEnvio", "servico_cancelar_nfse_envio.xsd"),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          l.trechos = {std::string("<p1:CancelarNfseEnvio xmlns:ts=\"") + kVsd + "tipos_simples.xsd\" xmlns:tc=\"" + kVsd +
                           "tipos_complexos.xsd\" xmlns:p1=\"" + kVsd + "servico_cancelar_nfse_envio.xsd\"><Pedido>",
                       "<tc:IdentificacaoNfse><tc:Numero>101</tc:Numero><tc:Cnpj>11222333000181</tc:Cnpj>",
                       "<tc:CodigoCancelamento>1</tc:CodigoCancelamento>"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // The first layout has no range query.
    Com(ISSNet("ConsultarNFSePorFaixa", "", "", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Erros", "X001"}};
        }),
    Com(ISSNet204("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"<TomadorServico>", "<Prestador><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>"};
          l.lido = {{"Protocolo", "N204-5"}, {"Sucesso", "S"}};
        }),
    // The queries go unsigned: the published schema has no room for a signature in them.
    Com(ISSNet204("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {};
          l.trechos = {"<IdentificacaoRps><Numero>7</Numero><Serie>A1</Serie><Tipo>1</Tipo></IdentificacaoRps>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "201"}, {"Nota1.Rps", "7"}};
        }),
    // Outside production the cancellation names the service's one test municipality.
    Com(ISSNet204("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfPedidoCancelamento"};
          l.trechos = {"<Pedido><InfPedidoCancelamento", "<CodigoMunicipio>5002704</CodigoMunicipio>"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
    // Number and RPS both given: only the number is sent. Two links: both summaries, the
    // answer's number and link the first's.
    Com(ISSNet204("ConsultarLink", "ConsultarUrlNfse", "ConsultarUrlNfseEnvio"),
        [](LinhaProvedor& l) {
          l.schema.clear();  // the published schema has no link query
          l.assinados = {""};
          l.trechos = {"<Prestador><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>12345"
                       "</InscricaoMunicipal></Prestador><NumeroNfse>201</NumeroNfse><Pagina>1</Pagina></Pedido>"};
          l.lido = {{"Sucesso", "S"},
                    {"NumeroNota", "201"},
                    {"Link", "https://nfse.example/visualizar?nota=201&cv=K201"},
                    {"Links", "201:https://nfse.example/visualizar?nota=201&cv=K201,202:https://nfse.example/"
                              "visualizar?nota=202&cv=K202"}};
        }),
    // Only a competence in March of this year: from the first of March to its end, or to
    // today while March is not over.
    Com(ISSNet204("ConsultarLinkCompetencia", "ConsultarUrlNfse", "ConsultarUrlNfseEnvio"),
        [](LinhaProvedor& l) {
          l.schema.clear();
          l.resposta = "ISSNet204/ConsultarLink.xml";
          l.assinados = {""};
          const rtl::Date hoje = rtl::Date::today();
          const rtl::Date fim = std::min(rtl::Date{hoje.year, 3, 31}, hoje);
          l.trechos = {"</Prestador><PeriodoCompetencia><DataInicial>" + rtl::FormatDateTime("yyyy-mm-dd", rtl::Date{hoje.year, 3, 1}) +
                       "</DataInicial><DataFinal>" + rtl::FormatDateTime("yyyy-mm-dd", fim) +
                       "</DataFinal></PeriodoCompetencia><Pagina>1</Pagina>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "201"}};
        }),
    Com(ISSNet204("ConsultarLink", "ConsultarUrlNfse", "ConsultarUrlNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "ISSNet204ConsultarLinkRecusado";
          l.schema.clear();
          l.resposta = "ISSNet204/ConsultarLinkRecusado.xml";
          l.assinados = {""};
          l.lido = {{"Sucesso", "N"}, {"Erros", "E4"}, {"Link", ""}};
        }),
};

INSTANTIATE_TEST_SUITE_P(ISSNet, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
