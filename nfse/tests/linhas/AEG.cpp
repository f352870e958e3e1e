// The rows of AEG and Asten (nfse/provedores/AEG.cpp, Asten.cpp): ABRASF 2.02 services that
// take the company's keys inside the messages and no client certificate.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// Keys with the characters a message escapes: each must arrive escaped exactly once and
// never be saved in clear.
const std::map<std::string, std::string> kChavesAEG = {{"ChaveAcesso", "ac&01<x>"}, {"ChaveAutoriz", "au\"02&"}};

LinhaProvedor AEG(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "AEG" + operacao;
  l.provedor = "AEG";
  l.versao = "2.02";
  l.operacao = operacao;
  l.acao = "urn:uWSPortalInteg-IWSPortalInteg#" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "nfseDadosMsg";
  l.raiz = raiz;
  // Validated by the layout's schema as written, then sent under the method's root.
  l.pastaSchemas = "abrasf/v2.02";
  l.resposta = "AEG/" + operacao + ".xml";
  l.certificadoCliente = false;
  l.credenciais = kChavesAEG;
  l.trechos = {"<" + raiz + " xmlns=\"http://www.abrasf.org.br/nfse.xsd\">",
               "<MetodoInfo><Seguranca><ChaveAcesso>ac&amp;01&lt;x&gt;</ChaveAcesso><ChaveAutorizacao>au\"02&amp;"
               "</ChaveAutorizacao></Seguranca><Versao><VersaoNumero>2.02</VersaoNumero><VersaoMetodo>" +
                   raiz + "</VersaoMetodo></Versao></MetodoInfo></" + raiz + ">"};
  return l;
}

constexpr const char* kToken = "tk&<9>";
constexpr const char* kTokenEscapado = "<Token>tk&amp;&lt;9&gt;</Token>";

LinhaProvedor Asten(std::string operacao, std::string soap, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Asten" + operacao;
  l.provedor = "Asten";
  l.versao = "2.02";
  l.operacao = operacao;
  l.acao = "http://nfse.abrasf.org.br/" + soap;
  l.tipoConteudo = "text/xml";
  l.corpo = soap;
  l.campo = "parameters/nfseDadosMsg";
  l.raiz = std::move(raiz);
  l.schema = "AVMB_ASTEN/nfse.xsd";
  l.resposta = "Asten/" + operacao + ".xml";
  l.certificadoCliente = false;
  l.credenciais = {{"ChaveAutoriz", kToken}};
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // The lot keeps its own namespace declaration inside the method's root.
    Com(AEG("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos.push_back("<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps xmlns=\""
                              "http://www.abrasf.org.br/nfse.xsd\" Id=\"Lote_0009\" versao=\"2.02\"><NumeroLote>0009");
          l.lido = {{"Protocolo", "AEG-1"}, {"Sucesso", "S"}};
        }),
    Com(AEG("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "AEGEnviarLoteResultados";
          l.resposta = "AEG/EnviarLoteResultado.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "E160,E161"}, {"Erro1", "Chave de acesso inválida"}};
        }),
    // An answer with neither its messages nor the lot's protocol is not a success.
    Com(AEG("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "AEGEnviarLoteSemResultado";
          l.resposta = "AEG/EnviarLoteVazio.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X212"}};
        }),
    // The range query under its method's own name, the base message's groups kept.
    Com(AEG("ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa", "ConsultarNfsePorFaixaEnvio"),
        [](LinhaProvedor& l) {
          l.trechos.push_back("<ConsultarNfsePorFaixaEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Prestador><CpfCnpj>"
                              "<Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>12345</InscricaoMunicipal></Prestador>"
                              "<Faixa><NumeroNfseInicial>101</NumeroNfseInicial><NumeroNfseFinal>101</NumeroNfseFinal></Faixa>"
                              "<Pagina>1</Pagina><MetodoInfo>");
          l.lido = {{"Nota1", "101"}, {"Nota1.Rps", "7"}, {"Sucesso", "S"}};
        }),
    Com(AEG("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.trechos.push_back("<Pedido><InfPedidoCancelamento Id=");
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),

    // The lot: the token before QuantidadeRps and in every RPS, the RPS and the lot signed.
    Com(Asten("EnviarLote", "RecepcionarLoteRps", "EnviarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.schema.clear();
          l.pastaSchemas = "AVMB_ASTEN";
          l.assinados = {"InfDeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico", "LoteRps"};
          l.trechos = {"</InscricaoMunicipal>" + std::string(kTokenEscapado) + "<QuantidadeRps>2</QuantidadeRps>",
                       "<Prestador><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>12345"
                       "</InscricaoMunicipal>" + std::string(kTokenEscapado) + "</Prestador>"};
          l.lido = {{"Protocolo", "AST-3"}, {"Sucesso", "S"}};
        }),
    Com(Asten("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.trechos = {"</InscricaoMunicipal>" + std::string(kTokenEscapado) + "</Prestador>"};
          l.lido = {{"Nota1", "101"}, {"Nota1.Rps", "7"}, {"Discriminacao1", "Kit <Filtro> & oleo"}};
        }),
    // A note returned for RPS 7 of another type is not the note of RPS 7 of type 1.
    Com(Asten("GerarNfse", "GerarNfse", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "AstenGerarNfseOutroTipo";
          l.resposta = "Asten/GerarNfseOutroTipo.xml";
          l.assinados = {"InfDeclaracaoPrestacaoServico"};
          l.lido = {{"Notas", "2"}, {"Nota1", ""}, {"Sucesso", "S"}};
        }),
    Com(Asten("ConsultarLote", "ConsultarLoteRps", "ConsultarLoteRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"</InscricaoMunicipal>" + std::string(kTokenEscapado) + "</Prestador><Protocolo>PROT1</Protocolo>"};
          l.lido = {{"Nota1", "101"}, {"Sucesso", "S"}};
        }),
    Com(Asten("ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"</InscricaoMunicipal>" + std::string(kTokenEscapado) + "</Prestador>"};
          l.lido = {{"Nota1", "101"}, {"Nota1.Rps", "7"}};
        }),
    Com(Asten("ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa", "ConsultarNfseFaixaEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"</InscricaoMunicipal>" + std::string(kTokenEscapado) + "</Prestador><Faixa>"};
          l.lido = {{"Nota1", "101"}};
        }),
    // The cancellation: the token inside IdentificacaoNfse, before the municipality.
    Com(Asten("Cancelar", "CancelarNfse", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.schema.clear();
          l.pastaSchemas = "AVMB_ASTEN";
          l.assinados = {"InfPedidoCancelamento"};
          l.trechos = {"</InscricaoMunicipal>" + std::string(kTokenEscapado) + "<CodigoMunicipio>3501905</CodigoMunicipio>"};
          l.lido = {{"Sucesso", "S"}, {"DataCancelamento", "2024-03-06 08:00:00"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(AEG, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
