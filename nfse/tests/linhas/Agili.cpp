// The rows of Agili (nfse/provedores/Agili.cpp): plain XML requests posted without an
// envelope, the municipality named by its CNPJ and the company by its 32-character digital
// key; the RPS a "DeclaracaoPrestacaoServico" with the service's negative codes.
#include "nfse/tests/DecimalTeste.h"
#include "nfse/tests/TabelaProvedores.h"

namespace nfse_teste {
namespace {

// A digital key of the service's 32 characters that XML escapes: found in no saved file.
constexpr const char* kChave = "Agili&<chave>0123456789ABCDEFGHI";

LinhaProvedor Agili(std::string nome, std::string operacao, std::string raiz, std::string resposta) {
  LinhaProvedor l;
  l.nome = "Agili" + std::move(nome);
  l.provedor = "Agili";
  l.versao = "1.00";
  l.operacao = std::move(operacao);
  l.tipoConteudo = "application/xml";
  l.envelope = Envelope::Nenhum;
  l.raiz = std::move(raiz);
  l.schema = "AGILI/nfse_v_1.00.xsd";
  l.resposta = "Agili/" + resposta;
  l.certificadoCliente = false;
  l.chaveAcesso = kChave;
  l.cnpjPrefeitura = "04838793000173";
  // The identification every request carries, the key escaped once.
  l.trechos = {"<UnidadeGestora>04838793000173</UnidadeGestora>",
               "<ChaveDigital>Agili&amp;&lt;chave&gt;0123456789ABCDEFGHI</ChaveDigital>"};
  // One service item, as a sale gives it.
  l.ajustarRps = [](nfse::TNFSe& n) {
    n.Servico.MunicipioIncidencia = 3501905;
    n.Servico.CodigoCnae = "6201-5/01";
    n.Tomador.Endereco.TipoLogradouro = "Rua";
    n.Tomador.Endereco.CodigoPais = 1058;
    n.Servico.Valores.ValorLiquidoNfse = nfse::D("993.5");
    auto& i = n.Servico.ItemServico.New();
    i.Descricao = "Troca de oleo";
    i.CodServ = "14.01";
    i.Quantidade = nfse::D("1");
    i.ValorUnitario = i.ValorTotal = nfse::D("1000");
  };
  return l;
}

const std::vector<LinhaProvedor> kLinhas = {
    // Two declarations without their Rps wrapper or namespace, the version after the lot,
    // the CNAE masked, the codes negative, no ResponsavelISSQN for an ISS not withheld.
    Com(Agili("EnviarLote", "EnviarLote", "EnviarLoteRpsEnvio", "EnviarLote.xml"),
        [](LinhaProvedor& l) {
          l.trechos.insert(l.trechos.end(),
                           {"<EnviarLoteRpsEnvio xmlns=\"http://www.agili.com.br/nfse_v_1.00.xsd\"><UnidadeGestora>",
                            "<LoteRps><NumeroLote>0009</NumeroLote><IdentificacaoPrestador><ChaveDigital>",
                            "</ChaveDigital><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>12345"
                            "</InscricaoMunicipal></IdentificacaoPrestador><QuantidadeRps>2</QuantidadeRps><ListaRps>"
                            "<DeclaracaoPrestacaoServico><IdentificacaoPrestador>",
                            "<Rps><IdentificacaoRps><Numero>7</Numero><Serie>A1</Serie><Tipo>-2</Tipo></IdentificacaoRps>"
                            "<DataEmissao>2024-03-05</DataEmissao></Rps>",
                            "<ISSQNRetido>0</ISSQNRetido><CodigoCnaeAtividadeEconomica>62.0.1-5.01</CodigoCnaeAtividadeEconomica>"
                            "<ExigibilidadeISSQN><Codigo>-1</Codigo></ExigibilidadeISSQN>",
                            "<ValorDeducaoConstCivil>0.00</ValorDeducaoConstCivil>",
                            "<ItemLei116>14.01</ItemLei116>", "</ListaRps></LoteRps><Versao>1.00</Versao></EnviarLoteRpsEnvio>"});
          l.ausentes = {"<ResponsavelISSQN>", "<Rps xmlns", "InfDeclaracaoPrestacaoServico", "<RegimeEspecialTributacao>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "AG-55"}, {"Data", "2024-03-05 10:30:00"}, {"SegredosSalvos", "0"}};
        }),
    // The municipality's params rename the activity and leave out the item's codes.
    Com(Agili("EnviarLoteParams", "EnviarLote", "EnviarLoteRpsEnvio", "EnviarLote.xml"),
        [](LinhaProvedor& l) {
          l.params = "NomeTagAtividadeEconomica: CodigoAtividadeEconomica |NaoGerarTag:codigocnae,ItemLei116";
          l.trechos.push_back("<CodigoAtividadeEconomica>62.0.1-5.01</CodigoAtividadeEconomica>");
          l.ausentes = {"<CodigoCnaeAtividadeEconomica>", "<ItemLei116>", "<CodigoCnae>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "AG-55"}};
        }),
    // A withheld ISS names who withholds it.
    Com(Agili("EnviarLoteRetido", "EnviarLote", "EnviarLoteRpsEnvio", "EnviarLote.xml"),
        [](LinhaProvedor& l) {
          const auto base = l.ajustarRps;
          l.ajustarRps = [base](nfse::TNFSe& n) {
            base(n);
            n.Servico.Valores.IssRetido = nfse::stRetencao;
            n.Servico.ResponsavelRetencao = nfse::rtTomador;
          };
          l.trechos.push_back("<ISSQNRetido>1</ISSQNRetido><ResponsavelISSQN><Codigo>-1</Codigo></ResponsavelISSQN>");
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "AG-55"}};
        }),
    // An intermediary under the schema's name.
    Com(Agili("EnviarLoteIntermediario", "EnviarLote", "EnviarLoteRpsEnvio", "EnviarLote.xml"),
        [](LinhaProvedor& l) {
          const auto base = l.ajustarRps;
          l.ajustarRps = [base](nfse::TNFSe& n) {
            base(n);
            n.Intermediario.Identificacao.CpfCnpj = "11.444.777/0001-61";
            n.Intermediario.Identificacao.InscricaoMunicipal = "998";
            n.Intermediario.RazaoSocial = "AGENCIA & CIA";
          };
          l.trechos.push_back("<DadosIntermediario><IdentificacaoIntermediario><CpfCnpj><Cnpj>11444777000161</Cnpj></CpfCnpj>"
                              "<InscricaoMunicipal>998</InscricaoMunicipal></IdentificacaoIntermediario>"
                              "<RazaoSocial>AGENCIA &amp; CIA</RazaoSocial></DadosIntermediario>");
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "AG-55"}};
        }),
    // A MEI company names no municipality of incidence and no ISS to collect.
    Com(Agili("EnviarLoteMei", "EnviarLote", "EnviarLoteRpsEnvio", "EnviarLote.xml"),
        [](LinhaProvedor& l) {
          const auto base = l.ajustarRps;
          l.ajustarRps = [base](nfse::TNFSe& n) {
            base(n);
            n.OptanteMEISimei = nfse::snSim;
            n.Servico.Valores.ValorIss = nfse::D("50");
          };
          l.trechos.push_back("<OptanteSimplesNacional>0</OptanteSimplesNacional><OptanteMEISimei>1</OptanteMEISimei>");
          l.ausentes = {"<MunicipioIncidencia>", "<ValorISSQNRecolher>"};
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "AG-55"}};
        }),
    // The service's messages are errors, their text read by the charset declared.
    Com(Agili("EnviarLoteErro", "EnviarLote", "EnviarLoteRpsEnvio", "EnviarLoteErroLatin1.xml"),
        [](LinhaProvedor& l) {
          l.lido = {{"Sucesso", "N"}, {"Erros", "E160"}, {"Erro1", "Chave digital inválida para a inscrição"}};
        }),
    Com(Agili("EnviarLoteHtml", "EnviarLote", "EnviarLoteRpsEnvio", "Html.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X212"}, {"Protocolo", ""}}; }),
    // One RPS is no lot, and without the municipality's CNPJ nothing is sent.
    Com(Agili("EnviarLoteDeUm", "GerarNfse", "", "EnviarLote.xml"),
        [](LinhaProvedor& l) {
          l.operacao = "EnviarLoteAPrazo";
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X005"}};
        }),
    Com(Agili("EnviarLoteSemPrefeitura", "EnviarLote", "", "EnviarLote.xml"),
        [](LinhaProvedor& l) {
          l.cnpjPrefeitura.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X999"}};
        }),

    // One note at a time: the declaration alone, the note issued stored into its RPS.
    Com(Agili("GerarNfse", "GerarNfse", "GerarNfseEnvio", "GerarNfse.xml"),
        [](LinhaProvedor& l) {
          l.trechos.push_back("<GerarNfseEnvio xmlns=\"http://www.agili.com.br/nfse_v_1.00.xsd\"><UnidadeGestora>"
                              "04838793000173</UnidadeGestora><DeclaracaoPrestacaoServico><IdentificacaoPrestador>");
          l.ausentes = {"<LoteRps>"};
          l.lido = {{"Sucesso", "S"},
                    {"Notas", "1"},
                    {"Nota1", "301"},
                    {"Nota1.Rps", "7"},
                    {"Nota1.Itens", "2"},
                    {"Nota1.IssRetido", "retido"},
                    {"Nota1.ValorServicos", "1000"},
                    {"Nota1.DataEmissao", "2024-03-05 10:40:00"},
                    {"Nota1.MunicipioTomador", "/MT"}};
        }),
    // A note of another series is not the note of this RPS, though its number is.
    Com(Agili("GerarNfseOutraSerie", "GerarNfse", "GerarNfseEnvio", "GerarNfseOutraSerie.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "S"}, {"Notas", "2"}, {"Nota1", ""}}; }),
    // An answer without the note is no issue.
    Com(Agili("GerarNfseSemNfse", "GerarNfse", "GerarNfseEnvio", "GerarNfseSemNfse.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X203"}, {"Notas", "1"}, {"Nota1", ""}}; }),

    // The lot's notes until the first without a declaration.
    Com(Agili("ConsultarLote", "ConsultarLote", "ConsultarLoteRpsEnvio", "ConsultarLote.xml"),
        [](LinhaProvedor& l) {
          l.trechos.push_back("<Protocolo>PROT1</Protocolo><Versao>1.00</Versao></ConsultarLoteRpsEnvio>");
          l.lido = {{"Sucesso", "S"}, {"Situacao", "-4"}, {"Notas", "1"}, {"Nota1", "301"}};
        }),
    // Messages beside notes: no success, the notes stored all the same.
    Com(Agili("ConsultarLoteComErro", "ConsultarLote", "ConsultarLoteRpsEnvio", "ConsultarLoteComErro.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "E160"}, {"Notas", "1"}, {"Nota1", "301"}}; }),

    // The RPS by its number, series and the service's type; a cancelled note read so.
    Com(Agili("ConsultarNFSePorRps", "ConsultarNFSePorRps", "ConsultarNfseRpsEnvio", "ConsultarNFSePorRps.xml"),
        [](LinhaProvedor& l) {
          l.trechos.push_back("<IdentificacaoRps><Numero>7</Numero><Serie>A1</Serie><Tipo>-2</Tipo></IdentificacaoRps>"
                              "<IdentificacaoPrestador>");
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "301"}, {"Resumos", "7:"}};
        }),
    Com(Agili("ConsultarNFSePorFaixa", "ConsultarNFSePorFaixa", "ConsultarNfseFaixaEnvio", "ConsultarNFSePorFaixa.xml"),
        [](LinhaProvedor& l) {
          l.trechos.push_back("<NumeroNfseInicial>101</NumeroNfseInicial><NumeroNfseFinal>101</NumeroNfseFinal>"
                              "<Versao>1.00</Versao></ConsultarNfseFaixaEnvio>");
          l.lido = {{"Sucesso", "S"}, {"Notas", "1"}, {"Nota1", "101"}, {"Nota1.Rps", "5"}};
        }),

    // The version inside the request of cancellation, the reason escaped once.
    Com(Agili("Cancelar", "Cancelar", "CancelarNfseEnvio", "Cancelar.xml"),
        [](LinhaProvedor& l) {
          l.motivoCancelamento = "Erro & valor <errado>";
          l.trechos.push_back("<PedidoCancelamento><IdentificacaoNfse><Numero>101</Numero><IdentificacaoPrestador>");
          l.trechos.push_back("</IdentificacaoNfse><CodigoCancelamento>1</CodigoCancelamento><JustificativaCancelamento>"
                              "Erro &amp; valor &lt;errado&gt;</JustificativaCancelamento><Versao>1.00</Versao>"
                              "</PedidoCancelamento></CancelarNfseEnvio>");
          l.lido = {{"Sucesso", "S"}, {"Protocolo", "RC-12"}, {"DataCancelamento", "2024-03-06 09:00:00"}};
        }),
    Com(Agili("CancelarVazio", "Cancelar", "CancelarNfseEnvio", "CancelarVazio.xml"),
        [](LinhaProvedor& l) { l.lido = {{"Sucesso", "N"}, {"Erros", "X209"}}; }),
    Com(Agili("CancelarSemMotivo", "Cancelar", "CancelarNfseEnvio", "Cancelar.xml"),
        [](LinhaProvedor& l) {
          l.motivoCancelamento.clear();
          l.recusado = true;
          l.lido = {{"Sucesso", "N"}, {"Erros", "X110"}};
        }),

    // The cancellation's request and the new declaration in one message.
    Com(Agili("Substituir", "Substituir", "SubstituirNfseEnvio", "Substituir.xml"),
        [](LinhaProvedor& l) {
          l.motivoCancelamento.clear();
          l.trechos.push_back("<SubstituirNfseEnvio xmlns=\"http://www.agili.com.br/nfse_v_1.00.xsd\"><UnidadeGestora>"
                              "04838793000173</UnidadeGestora><PedidoCancelamento><IdentificacaoNfse><Numero>101</Numero>");
          l.trechos.push_back("</PedidoCancelamento><DeclaracaoPrestacaoServico><IdentificacaoPrestador>");
          l.lido = {{"Sucesso", "S"}, {"NotaSubstituida", "101"}, {"NotaSubstituidora", "305"}, {"Nota1", "305"}};
        }),
};

INSTANTIATE_TEST_SUITE_P(Agili, TabelaProvedores, testing::ValuesIn(kLinhas), NomeDaLinha);

}  // namespace
}  // namespace nfse_teste
