// The rows of Centi (nfse/provedores/Centi.cpp): ABRASF 2.02 messages posted as JSON with
// the web-service user and password, one RPS at a time.
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// A password that JSON and XML both escape: it is found in no saved file in any form.
constexpr const char* kSenha = "se\"nh&a<9";

LinhaProvedor Centi(std::string operacao, std::string raiz) {
  LinhaProvedor l;
  l.nome = "Centi" + operacao;
  l.provedor = "Centi";
  l.versao = "2.02";
  l.operacao = operacao;
  l.tipoConteudo = "application/json";
  l.envelope = Envelope::Json;
  l.campo = "xml";
  l.raiz = std::move(raiz);
  l.schema = "CENTI/nfse.xsd";
  l.resposta = "Centi/" + operacao + ".xml";
  l.usuario = "loja.centi";
  l.senha = kSenha;
  l.codigoVerificacao = "CV101";
  // The service requires the municipality's tax code of the service.
  l.ajustarRps = [](nfse::TNFSe& n) { n.Servico.CodigoTributacaoMunicipio = "1401"; };
  return l;
}

LinhaProvedor Gerar() { return Centi("GerarNfse", "GerarNfseEnvio"); }

const std::vector<LinhaProvedor> kLinhas = {
    // One RPS, its signature covering the whole message (the schema has no Id attributes);
    // the ISS not retained is coded 2; no competence, CNAE or ISS value; the note stored in
    // the RPS's note.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.assinados = {""};
          l.trechos = {"<GerarNfseEnvio xmlns=\"http://www.centi.com.br/files/nfse.xsd\"><Rps ",
                       "<IssRetido>2</IssRetido><ItemListaServico>1401</ItemListaServico>"
                       "<CodigoTributacaoMunicipio>1401</CodigoTributacaoMunicipio>",
                       "<Aliquota>5.00</Aliquota>", "<DataEmissao>2024-03-05T10:00:00</DataEmissao>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "301"}, {"CodigoVerificacao", "CV301"}, {"Notas", "1"},
                    {"Nota1", "301"}, {"Nota1.Rps", "7"}, {"Nota1.IssRetido", "normal"}, {"SegredosSalvos", "0"}};
        }),
    // Values escaped once by the XML writer, then once more by the JSON writer.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "CentiGerarNfseTextoEscapado";
          l.assinados = {""};
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.Servico.CodigoTributacaoMunicipio = "1401";
            n.Servico.Discriminacao = "Troca de oleo & filtro \"<2>\"";
          };
          l.trechos = {"<Discriminacao>Troca de oleo &amp; filtro &quot;&lt;2&gt;&quot;</Discriminacao>"};
          l.lido = {{"Sucesso", "S"}, {"SegredosSalvos", "0"}};
        }),
    // JSON travels in UTF-8: a user name with an accent reaches the service as typed.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "CentiGerarNfseUsuarioAcentuado";
          l.assinados = {""};
          l.usuario = "joão.loja";
          l.lido = {{"Sucesso", "S"}};
        }),
    // A retained ISS is coded 1 and read back as retained.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "CentiGerarNfseIssRetido";
          l.resposta = "Centi/GerarNfseRetido.xml";
          l.assinados = {""};
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.Servico.CodigoTributacaoMunicipio = "1401";
            n.Servico.Valores.IssRetido = nfse::stRetencao;
          };
          l.trechos = {"<IssRetido>1</IssRetido>"};
          l.lido = {{"Sucesso", "S"}, {"Nota1", "302"}, {"Nota1.IssRetido", "retido"}};
        }),
    // The service's own refusal.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "CentiGerarNfseRecusado";
          l.resposta = "Centi/GerarNfseErro.xml";
          l.assinados = {""};
          l.lido = {{"Sucesso", "N"}, {"Erros", "E160,X202"}, {"Erro1", "Usuario ou senha invalidos"}, {"Notas", "1"},
                    {"NumeroNota", ""}};
        }),
    // An answer cut short and an HTML page are errors, never success.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "CentiGerarNfseRespostaCortada";
          l.resposta = "Centi/GerarNfseCortada.xml";
          l.assinados = {""};
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}, {"NumeroNota", ""}};
        }),
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "CentiGerarNfsePaginaHtml";
          l.resposta = "Centi/GerarNfseHtml.html";
          l.assinados = {""};
          l.lido = {{"Sucesso", "N"}, {"Erros", "X202"}, {"NumeroNota", ""}};
        }),
    // Without the password nothing is sent.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "CentiGerarNfseSemSenha";
          l.senha.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"},
                    {"Erros", "X999"},
                    {"Erro1", "Erro de Conexão: O provedor Centi necessita que a propriedade: "
                              "Configuracoes.Geral.Emitente.WSSenha seja informada."}};
        }),
    // The batch modes are not offered: the send goes as one RPS.
    Com(Centi("EnviarLote", "GerarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.resposta = "Centi/GerarNfse.xml";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X001"}};
        }),
    Com(Centi("ConsultarNFSePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.trechos = {"<IdentificacaoRps><Numero>7</Numero><Serie>A1</Serie><Tipo>1</Tipo></IdentificacaoRps>"};
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "301"}, {"Nota1.Rps", "7"},
                    {"Nota1.IssRetido", "normal"}, {"SegredosSalvos", "0"}};
        }),
    Com(Centi("ConsultarNFSePorRps", "ConsultarNfseRpsEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "CentiConsultarNFSePorRpsNaoEncontrado";
          l.resposta = "Centi/ConsultarNFSePorRpsNaoEncontrado.xml";
          l.lido = {{"Sucesso", "N"}, {"Erros", "E92,X203"}, {"Notas", "0"}};
        }),
    // The cancellation names the verification code and the motive; its schema limits the
    // motive to nine characters (the verification code's type), so it is checked by texts
    // and the provider does not validate it.
    Com(Centi("Cancelar", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.schema.clear();
          l.pastaSchemas = "CENTI";
          l.assinados = {""};
          l.trechos = {"<Pedido><InfPedidoCancelamento><IdentificacaoNfse><Numero>101</Numero><CpfCnpj><Cnpj>",
                       "<CodigoMunicipio>3501905</CodigoMunicipio><CodigoVerificacao>CV101</CodigoVerificacao>"
                       "<DescricaoCancelamento>Erro na emissao</DescricaoCancelamento><Id></Id></IdentificacaoNfse>"
                       "<CodigoCancelamento>1</CodigoCancelamento></InfPedidoCancelamento>"};
          l.lido = {{"Sucesso", "S"}, {"SegredosSalvos", "0"}};
        }),
    // Status 2 is no confirmation: an error, not success.
    Com(Centi("Cancelar", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "CentiCancelarStatus2";
          l.resposta = "Centi/CancelarStatus2.xml";
          l.schema.clear();
          l.pastaSchemas = "CENTI";
          l.assinados = {""};
          l.lido = {{"Sucesso", "N"}, {"Erros", "X204"}};
        }),
    Com(Centi("Cancelar", "CancelarNfseEnvio"),
        [](LinhaProvedor& l) {
          l.nome = "CentiCancelarSemCodigoVerificacao";
          l.codigoVerificacao.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X117"}};
        }),
    Com(Centi("ConsultarLote", ""),
        [](LinhaProvedor& l) {
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Centi, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
