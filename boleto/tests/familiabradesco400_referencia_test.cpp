// The CNAB 400 remittances of the layouts whose detail follows Bradesco's (Cresol through
// Bradesco, UNICRED SC, Uniprime, Bic, Bradesco for SICOOB, Safra through Bradesco,
// MONEYPLUS in both its versions, Athena) against reference files: titles that between
// them fill every field of the detail and of the records that follow it in its different
// forms, byte for byte as each layout wrote them when its records were checked field by
// field, so that sharing the records between the layouts changes no byte.
#include "arquivo_referencia.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using TO = TRUDaTipoOcorrencia;

class FamiliaBradesco400Referencia : public testing::FixtureBanco {
 protected:
  // Eighteen titles: wallets, species, occurrences, fines fixed and in percent, interest,
  // discounts of one to three dates (before and after 2000), IOF, rebates where the layout
  // takes one, instructions and protest days, payer kinds and documents, long and accented
  // names and addresses, zero to five message lines, guarantors with and without a name,
  // an NF-e key.
  void titulos(bool comAbatimento, const std::vector<const char*>& carteiras) {
    const char* especies[] = {"DM", "np", "NS", "CS", "REC", "LC", "ND", "ds", "OU"};
    const TO ocorrencias[] = {TO::toRemessaRegistrar,        TO::toRemessaBaixar,
                              TO::toRemessaProtestar,         TO::toRemessaAlterarVencimento,
                              TO::toRemessaOutrasOcorrencias, TO::toRemessaConcederAbatimento,
                              TO::toRemessaCancelarInstrucaoProtesto, TO::toRemessaAlterarValorTitulo,
                              TO::toRemessaDispensarJuros};
    const char* nomes[] = {"José da Silva", "Oficina Mecânica São João Batista e Filhos Ltda ME", "ÇÃO ÊÍÓ úàè",
                           "pneus & rodas pça"};
    const char* documentos[] = {"111.444.777-35", "11.444.777/0001-61", "11144477735", "52998224725"};
    const TRUDaPessoa pessoas[] = {TRUDaPessoa::pFisica, TRUDaPessoa::pJuridica, TRUDaPessoa::pOutras};
    const std::vector<std::string> mensagens[] = {
        {},
        {"Não receber após o vencimento"},
        {"Linha um", "Linha dois"},
        {"Um", "Dois", "Três"},
        {"Cobrar juros de mora de R$ 0,15 ao dia após o vencimento, sem exceção para ninguém mesmo",
         "Após 30 dias, protestar o título no cartório da comarca onde o pagador reside hoje em dia", "c", "d",
         "e"}};
    for (int i = 0; i < 18; ++i) {
      TRUDaTitulo& t = titulo(carteiras[static_cast<std::size_t>(i) % carteiras.size()], std::to_string(1 + i * 7919 % 99991), 10.0 + i * 37.11,
                              Date{2025, 1 + i % 12, 1 + i % 28});
      t.SeuNumero = i % 4 == 0 ? "" : "parc-" + std::to_string(i) + (i % 7 == 0 ? "-ção" : "");
      t.NumeroDocumento = i % 6 == 0 ? "NF-123456789012" : "nf-" + std::to_string(100 + i);
      // (the layout without a rebate field has no three-letter species either)
      t.EspecieDoc = !comAbatimento && i % 9 == 4 ? "DM" : especies[i % 9];
      t.OcorrenciaOriginal.Tipo = ocorrencias[i % 9];
      t.DataDocumento = i % 10 == 3 ? Date{} : Date{2025, 1, 1 + i % 28};
      t.Aceite = i % 2 == 0 ? TRUDaAceiteTitulo::atSim : TRUDaAceiteTitulo::atNao;
      if (i % 3 == 1) t.PercentualMulta = rtl::Decimal::fromInt(2);
      if (i % 5 == 2) {
        t.PercentualMulta = rtl::Decimal::fromInt(10 + i);
        t.MultaValorFixo = true;
      }
      if (i % 7 == 3) t.PercentualMulta = rtl::Decimal::fromDouble(2.55);
      if (t.PercentualMulta.isPositive()) t.DataMulta = t.Vencimento().addDays(1);
      t.Adicionais().ValorDescontoAntDia = rtl::Decimal::fromRaw(i % 4 == 1 ? 1500 + i * 100 : 0);
      t.ValorMoraJuros = rtl::Decimal::fromRaw(i % 3 == 0 ? 1500 + i : 0);
      switch (i % 4) {
        case 0: break;
        case 1: t.DataDesconto = Date{2025, 2, 10}; break;
        case 2: t.DataDesconto = Date{1999, 12, 31}; break;
        default: t.DataDesconto = Date{2000, 1, 1}; break;
      }
      t.ValorDesconto = rtl::Decimal::fromRaw(i % 4 != 0 ? 50000 + i : 0);
      if (i % 5 == 4) {
        t.Adicionais().DataDesconto2 = Date{2025, 2, 15};
        t.Adicionais().ValorDesconto2 = rtl::Decimal::fromDouble(3.5);
      }
      if (i % 10 == 9) {
        t.Adicionais().DataDesconto3 = Date{2025, 2, 20};
        t.Adicionais().ValorDesconto3 = rtl::Decimal::fromDouble(1.25);
      }
      t.ValorIOF = rtl::Decimal::fromRaw(i % 8 == 5 ? 1234 : 0);
      if (comAbatimento) t.ValorAbatimento = rtl::Decimal::fromRaw(i % 6 == 2 ? 99900 : 0);
      t.Instrucao1 = i % 6 == 1 ? "06" : i % 6 == 4 ? "5" : "";
      t.Instrucao2 = i % 5 == 3 ? "10" : "";
      if (i % 8 == 2 || i % 5 == 3) t.SetDataProtesto(t.Vencimento().addDays(5 + i % 30));
      if (i % 9 == 4) t.DataBaixa = t.Vencimento().addDays(40);
      t.CarteiraEnvio = i % 3 == 0 ? TRUDaCarteiraEnvio::tceCedente : TRUDaCarteiraEnvio::tceBanco;
      TRUDaSacado& s = t.Sacado();
      s.Pessoa = pessoas[i % 3];
      s.CNPJCPF = documentos[i % 4];
      s.NomeSacado = nomes[i % 4];
      s.Logradouro = i % 4 == 2 ? "Avenida Marechal Floriano Peixoto da Fonseca" : "Rua Açaí";
      s.Numero = std::to_string(i * 13);
      s.Complemento = i % 3 == 2 ? "apto 1201 bloco ç" : "";
      s.Bairro = i % 2 == 0 ? "Centro" : "Jardim Botânico";
      s.Cidade = i % 3 == 0 ? "São José dos Pinhais da Região Metropolitana" : "Curitiba";
      s.Mensagem = i % 5 == 1 ? "aos cuidados de joão" : "";
      s.CEP = i % 3 == 0 ? "80010-000" : i % 3 == 1 ? "01310100" : "123";
      t.Mensagem = mensagens[i % 5];
      if (i % 4 == 3 || i % 11 == 5) {
        TRUDaSacadoAvalista& g = s.SacadoAvalista();
        g.Pessoa = i % 2 == 0 ? TRUDaPessoa::pFisica : TRUDaPessoa::pJuridica;
        g.CNPJCPF = i % 2 == 0 ? "529.982.247-25" : "11.444.777/0001-61";
        g.Logradouro = "Travessa São Bento";
        g.Numero = i % 2 == 0 ? "" : "77";
        g.Bairro = "Vila Açores";
        g.CEP = "89.010-100";
        g.Cidade = "Blumenau do Vale do Itajaí";
        g.UF = "sc";
        if (i % 4 == 3) g.NomeAvalista = "Avalista " + std::to_string(i);
      }
      if (i % 13 == 6) t.CriarNFeNaLista().ChaveNFe = "4125031122233300018155001000001234100001" + IntZero(i, 4);
    }
  }

  std::string remessaBruta(int numero) {
    std::ostringstream out;
    boleto.DirArqRemessa = "/tmp";
    boleto.NomeArqRemessa = "referencia.rem";
    boleto.GerarRemessaStream(numero, out);
    return out.str();
  }
};

TEST_F(FamiliaBradesco400Referencia, RemessasDosLayouts) {
  const struct {
    TRUDaTipoCobranca tipo;
    int versao;  // LayoutVersaoArquivo, 0 for the layout's own
    bool abatimento;
    std::vector<const char*> carteiras;
    const char* arquivo;
  } casos[] = {
      {TRUDaTipoCobranca::cobBancoCresolSCRS, 0, true, {"9", "19", "09", "112", "2"}, "cresolscrs_remessa400.rem"},
      {TRUDaTipoCobranca::cobUnicredSC, 0, true, {"9", "19", "09", "112", "2"}, "unicredsc_remessa400.rem"},
      {TRUDaTipoCobranca::cobUniprime, 0, true, {"9", "19", "09", "112", "2"}, "uniprime_remessa400.rem"},
      {TRUDaTipoCobranca::cobBicBanco, 0, true, {"9", "09"}, "bic_remessa400.rem"},
      {TRUDaTipoCobranca::cobBradescoSICOOB, 0, true, {"9", "19", "09", "112", "2"}, "bradescosicoob_remessa400.rem"},
      {TRUDaTipoCobranca::cobSafraBradesco, 0, false, {"9", "19", "09", "112", "2"}, "safrabradesco_remessa400.rem"},
      {TRUDaTipoCobranca::cobMoneyPlus, 0, true, {"9", "19", "09", "112", "2"}, "moneyplus_remessa400.rem"},
      {TRUDaTipoCobranca::cobMoneyPlus, 2, true, {"9", "19", "09", "112", "2"}, "moneyplus2_remessa400.rem"},
      {TRUDaTipoCobranca::cobBancoAthenaBradesco, 0, true, {"9", "19", "09", "112", "2"}, "athena_remessa400.rem"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.arquivo);
    Configurar(c.tipo, AgoraManha());
    if (c.versao != 0) banco().LayoutVersaoArquivo = c.versao;
    boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
    TRUDaCedente& ced = boleto.Cedente();
    ced.ResponEmissao = TRUDaResponEmissao::tbCliEmite;
    ced.Convenio = "123456";
    ced.Modalidade = "021";
    ced.CodigoTransmissao = "1234567890";
    boleto.RemoveAcentosArqRemessa = false;
    boleto.ListadeBoletos().Clear();
    titulos(c.abatimento, c.carteiras);
    std::string bytes = remessaBruta(42);
    // The same titles with the bank issuing the slips, some of them without a number yet,
    // and with accents taken off by the driver.
    ced.ResponEmissao = TRUDaResponEmissao::tbBancoEmite;
    for (int i = 0; i < boleto.ListadeBoletos().Count(); i += 6) boleto.ListadeBoletos()[i].SetNossoNumero("0");
    boleto.RemoveAcentosArqRemessa = true;
    bytes += remessaBruta(43);
    testing::conferirReferencia(bytes, c.arquivo);
  }
}

}  // namespace
}  // namespace boleto
