// The rows of ISSLencois (nfse/provedores/ISSLencois.cpp): the "Nota" document escaped in
// GerarNotaFiscal and CancelarNotaFiscal on SOAP 1.2, beside the company's registration and
// password; the service's namespace from the municipality's NameSpace.
#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

constexpr const char* kSenha = "S&nha<1>";
constexpr const char* kNs = "https://nfse.lencois.example/ws/";

LinhaProvedor ISSLencois(std::string operacao, const std::string& soap, std::string resposta) {
  LinhaProvedor l;
  l.nome = "ISSLencois" + operacao;
  l.provedor = "ISSLencois";
  l.versao = "1.00";
  l.operacao = std::move(operacao);
  l.acao = kNs + soap;
  l.tipoConteudo = "application/soap+xml";
  l.envelope = Envelope::Soap12;
  l.corpo = soap;
  l.campo = soap + "/xml";
  l.raiz = "Nota";
  l.resposta = "ISSLencois/" + resposta;
  l.certificadoCliente = false;
  l.senha = kSenha;
  l.ini = std::string("HomNameSpace=") + kNs;
  return l;
}

LinhaProvedor Gerar(const std::string& resposta = "GerarNfse.xml") {
  return ISSLencois("GerarNfse", "GerarNotaFiscal", resposta);
}

// What a cancellation asks beyond the note's number: its RPS, its issue day and its code.
void CancelamentoCompleto(nfse::TInfCancelamento& i) {
  i.NumeroRps = 7;
  i.DataEmissaoNFSe = {{2024, 3, 5}, {}};
  i.CodVerificacao = "XYZ9";
}

LinhaProvedor Cancelar(const std::string& resposta = "Cancelar.xml") {
  LinhaProvedor l = ISSLencois("Cancelar", "CancelarNotaFiscal", resposta);
  l.ajustarCancelamento = CancelamentoCompleto;
  return l;
}

LinhaProvedor CancelarRecusado(const std::string& nome, std::function<void(nfse::TInfCancelamento&)> mudar,
                               const std::string& erro) {
  return Com(Cancelar(), [&](LinhaProvedor& l) {
    l.nome = "ISSLencoisCancelarSem" + nome;
    l.ajustarCancelamento = [mudar](nfse::TInfCancelamento& i) {
      CancelamentoCompleto(i);
      mudar(i);
    };
    l.recusado = true;
    l.lido = {{"Sucesso", "N"}, {"Erros", erro}};
  });
}

const std::vector<LinhaProvedor> kLinhas = {
    // The document in its namespace, escaped once beside the registration and the password
    // (escaped once too); its RPS number and day; the customer's group; the issuer a CNPJ:
    // not a private person; no RecolhimentoFora without a municipality of incidence.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.Tomador.Contato.Email = "joao@cliente.example";
            n.Servico.Discriminacao = "Troca de oleo & filtro";
          };
          l.trechosEnvelope = {"<apl2:GerarNotaFiscal><apl2:inscricaoMunicipal>12345</apl2:inscricaoMunicipal>"
                               "<apl2:validacao>S&amp;nha&lt;1&gt;</apl2:validacao><apl2:xml>&lt;Nota xmlns=\"",
                               "Troca de oleo &amp;amp; filtro"};
          l.trechos = {"<Nota xmlns=\"NotaFiscal-Geracao.xsd\"><Versao>1.1</Versao><InscricaoMunicipal>12345"
                       "</InscricaoMunicipal><PASNF><Numero>7</Numero><Data>2024-03-05</Data></PASNF><Tomador>"
                       "<CPF_CNPJ>12345678909</CPF_CNPJ><Nome>JOAO DA SILVA</Nome><Endereco><Logradouro>Rua B</Logradouro>"
                       "<Numero>10</Numero><Complemento/><Bairro>Centro</Bairro><Municipio>3501905</Municipio></Endereco>"
                       "<Email>joao@cliente.example</Email><Particular>0</Particular></Tomador>"
                       "<CidadeExecucao>3501905</CidadeExecucao><Descricao>Troca de oleo &amp; filtro</Descricao>"
                       "<ValorTotal>1000.00</ValorTotal><ValorDeducao>0.00</ValorDeducao><Aliquota>5.000000</Aliquota>"
                       "<ValorPIS>6.50</ValorPIS><ValorCOFINS>0.00</ValorCOFINS><RetencaoIRRF>0.00</RetencaoIRRF>"
                       "<RetencaoINSS>0.00</RetencaoINSS><RetencaoPIS>6.50</RetencaoPIS><RetencaoCOFINS>0.00</RetencaoCOFINS>"
                       "<RetencaoCSLL>0.00</RetencaoCSLL><EnviarEmail>1</EnviarEmail><TributacaoISS>0</TributacaoISS></Nota>"};
          l.ausentes = {"RecolhimentoFora"};
          // The note read into the RPS sent, with the answer's link; the description's ";" a
          // line break.
          l.lido = {{"Sucesso", "S"},
                    {"NumeroNota", "201"},
                    {"CodigoVerificacao", "XYZ9"},
                    {"Link", "https://nfse.lencois.example/nota?n=201&c=XYZ9"},
                    {"Notas", "1"},
                    {"Nota1", "201"},
                    {"Nota1.Rps", "7"},
                    {"Nota1.Link", "https://nfse.lencois.example/nota?n=201&c=XYZ9"},
                    {"Nota1.ValorServicos", "1000"},
                    {"Nota1.Prestador", "11222333000181"},
                    {"Discriminacao1", "Troca de oleo\r\ne filtro & revisao"},
                    {"SegredosSalvos", "0"}};
        }),
    // A customer abroad has no CPF_CNPJ; an issuer with a CPF is a private person; a
    // municipality of incidence brings RecolhimentoFora, its obligation 0 when the issuer
    // retains.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "ISSLencoisGerarNfseTomadorNoExterior";
          l.ajustarRps = [](nfse::TNFSe& n) {
            n.Tomador.Endereco.UF = "EX";
            n.Prestador.IdentificacaoPrestador.CpfCnpj = "123.456.789-09";
            n.Servico.MunicipioIncidencia = 3526803;
            n.Servico.ResponsavelRetencao = nfse::rtPrestador;
          };
          l.trechos = {"<Tomador><Nome>JOAO DA SILVA</Nome>", "<Particular>1</Particular></Tomador>",
                       "<RecolhimentoFora><Aliquota>5.000000</Aliquota><Obrigacao>0</Obrigacao></RecolhimentoFora></Nota>"};
          l.ausentes = {"CPF_CNPJ"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // A customer with nothing filled: an empty Tomador.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "ISSLencoisGerarNfseTomadorVazio";
          l.ajustarRps = [](nfse::TNFSe& n) { n.Tomador = nfse::TDadosTomador(); };
          l.trechos = {"</PASNF><Tomador></Tomador><CidadeExecucao>"};
          l.lido = {{"Sucesso", "S"}};
        }),
    // The service's errors, one without Descricao read by its whole text.
    Com(Gerar("GerarNfseRecusado.xml"),
        [](LinhaProvedor& l) {
          l.nome = "ISSLencoisGerarNfseRecusado";
          l.lido = {{"Sucesso", "N"}, {"Erros", "12,13"}, {"Erro1", "Senha de validacao invalida"}, {"Nota1", ""}};
        }),
    // An answer without its note, or without its Retorno, is no success.
    Com(Gerar("SemNota.xml"),
        [](LinhaProvedor& l) {
          l.nome = "ISSLencoisGerarNfseSemNota";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}, {"Nota1", ""}};
        }),
    Com(Gerar("SemRetorno.xml"),
        [](LinhaProvedor& l) {
          l.nome = "ISSLencoisGerarNfseSemRetorno";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X201"}, {"Nota1", ""}};
        }),
    // A municipality without the service's namespace is refused before anything is sent.
    Com(Gerar(),
        [](LinhaProvedor& l) {
          l.nome = "ISSLencoisGerarNfseSemNameSpace";
          l.ini.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),
    // The cancellation document: the RPS and its day, the note's number, code and reason.
    Com(Cancelar(),
        [](LinhaProvedor& l) {
          l.motivoCancelamento = "Erro <na> emissao & valor";
          l.trechosEnvelope = {"<apl2:CancelarNotaFiscal><apl2:inscricao>12345</apl2:inscricao>"
                               "<apl2:validacao>S&amp;nha&lt;1&gt;</apl2:validacao><apl2:xml>&lt;Nota"};
          l.trechos = {"<Nota xmlns=\"NotaFiscal-Cancelamento.xsd\"><Versao>1.1</Versao><InscricaoMunicipal>12345"
                       "</InscricaoMunicipal><PASNF><Numero>7</Numero><Data>2024-03-05</Data></PASNF><NotaNumero>101"
                       "</NotaNumero><CodigoValidacao>XYZ9</CodigoValidacao><DescricaoCancelamento>Erro &lt;na&gt; emissao "
                       "&amp; valor</DescricaoCancelamento><CodigoCancelamento>1</CodigoCancelamento></Nota>"};
          l.lido = {{"Sucesso", "S"}, {"NumeroNota", "101"}, {"DataCancelamento", "2024-03-06 00:00:00"},
                    {"SegredosSalvos", "0"}};
        }),
    // A note returned without its Cancelamento confirms nothing.
    Com(Cancelar("CancelarSemConfirmacao.xml"),
        [](LinhaProvedor& l) {
          l.nome = "ISSLencoisCancelarSemConfirmacao";
          l.lido = {{"Sucesso", "N"}, {"Erros", "X209"}, {"NumeroNota", "101"}};
        }),
    // Each piece the cancellation needs is asked for, one error at most.
    CancelarRecusado("CodigoDeVerificacao", [](nfse::TInfCancelamento& i) { i.CodVerificacao.clear(); }, "X117"),
    CancelarRecusado("NumeroNFSe",
                     [](nfse::TInfCancelamento& i) {
                       i.CodVerificacao.clear();
                       i.NumeroNFSe.clear();
                     },
                     "X108"),
    CancelarRecusado("Rps", [](nfse::TInfCancelamento& i) { i.NumeroRps = 0; }, "X102"),
    CancelarRecusado("DataDeEmissao", [](nfse::TInfCancelamento& i) { i.DataEmissaoNFSe = {}; }, "X122"),
    CancelarRecusado("Motivo", [](nfse::TInfCancelamento& i) { i.MotCancelamento.clear(); }, "X110"),
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(ISSLencois, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace nfse_teste
