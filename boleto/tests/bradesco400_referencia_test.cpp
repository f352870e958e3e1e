// Bradesco CNAB 400 against reference files: a remittance of many varied titles must
// come out byte for byte as the reference, and every field read from a return of varied
// detail lines must read as the reference lists it. The references were written by this
// code and checked field by field by the layout tests; they keep a rewrite of the writer
// or of the reader from changing a byte or a value silently. On a difference the test
// writes what it got beside the build (the path is in the failure) for a diff.
#include "boleto/banks/RUDaBancoBradesco.h"
#include "arquivo_referencia.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::conferirReferencia;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

class Bradesco400Referencia : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBradesco, AgoraManha());
    boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  }

  // Forty titles that between them fill every field of records 1, 2 and 7 in its
  // different forms: instructions, protest and write-off days, discounts of one to three
  // dates, fixed and percentage fines, interest, IOF, rebates, payer kinds and documents,
  // long and accented names and addresses, zero to six message lines, guarantors with and
  // without a name, NF-e keys, occurrences, species and issuing conditions.
  void titulosVariados() {
    const char* carteiras[] = {"9", "19", "2", "26", "09"};
    const char* especies[] = {"DM", "np", "NS", "CS", "REC", "LC", "ND", "ds", "BDP", "OU", "XX", ""};
    const TO ocorrencias[] = {TO::toRemessaRegistrar,        TO::toRemessaBaixar,
                              TO::toRemessaProtestar,         TO::toRemessaAlterarVencimento,
                              TO::toRemessaOutrasOcorrencias, TO::toRemessaConcederAbatimento,
                              TO::toRemessaCancelarInstrucaoProtesto, TO::toRemessaAlterarValorTitulo,
                              TO::toRemessaDispensarJuros};
    const char* nomes[] = {"José da Silva", "Oficina Mecânica São João Batista e Filhos Ltda ME",
                           "ÇÃO ÊÍÓ úàè", "pneus & rodas pça", "A"};
    const char* documentos[] = {"111.444.777-35", "11.444.777/0001-61", "11144477735", "", "52998224725"};
    const TRUDaPessoa pessoas[] = {TRUDaPessoa::pFisica, TRUDaPessoa::pJuridica, TRUDaPessoa::pOutras};
    const std::vector<std::string> mensagens[] = {
        {},
        {"Não receber após o vencimento"},
        {"Linha um", "Linha dois"},
        {"Um", "Dois", "Três"},
        {"Cobrar juros de mora de R$ 0,15 ao dia após o vencimento, sem exceção para ninguém mesmo",
         "Após 30 dias, protestar o título no cartório da comarca onde o pagador reside hoje em dia",
         "c", "d", "e"},
        {"1", "2", "3", "4", "5", "6 (a sexta linha não vai ao arquivo)"}};
    for (int i = 0; i < 40; ++i) {
      TRUDaTitulo& t = titulo(carteiras[i % 5], std::to_string(1 + i * 7919 % 99991), 10.0 + i * 37.11,
                              Date{2025, 1 + i % 12, 1 + i % 28});
      t.SeuNumero = i % 4 == 0 ? "" : "parc-" + std::to_string(i) + (i % 7 == 0 ? "-ção" : "");
      t.NumeroDocumento = i % 6 == 0 ? "NF-123456789012" : "nf-" + std::to_string(100 + i);
      t.EspecieDoc = especies[i % 12];
      t.OcorrenciaOriginal.Tipo = ocorrencias[i % 9];
      t.DataDocumento = i % 10 == 3 ? Date{} : Date{2025, 1, 1 + i % 28};
      if (i % 3 == 1) t.PercentualMulta = rtl::Decimal::fromInt(2);
      if (i % 5 == 2) {
        t.PercentualMulta = rtl::Decimal::fromInt(10 + i);
        t.MultaValorFixo = true;
      }
      if (i % 7 == 3) t.PercentualMulta = rtl::Decimal::fromDouble(2.55);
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
      t.ValorAbatimento = rtl::Decimal::fromRaw(i % 6 == 2 ? 99900 : 0);
      t.Instrucao1 = i % 6 == 1 ? "06" : i % 6 == 4 ? "5" : "";
      t.Instrucao2 = i % 5 == 3 ? "10" : "";
      if (i % 8 == 2) t.SetDataProtesto(Date{2025, 1 + i % 12, 1 + i % 28}.addDays(5 + i % 30));
      if (i % 9 == 4) t.DataBaixa = Date{2025, 1 + i % 12, 1 + i % 28}.addDays(40);
      t.CarteiraEnvio = i % 3 == 0 ? TRUDaCarteiraEnvio::tceCedente : TRUDaCarteiraEnvio::tceBanco;
      TRUDaSacado& s = t.Sacado();
      s.Pessoa = pessoas[i % 3];
      s.CNPJCPF = documentos[i % 5];
      s.NomeSacado = nomes[i % 5];
      s.Logradouro = i % 4 == 2 ? "Avenida Marechal Floriano Peixoto da Fonseca" : "Rua Açaí";
      s.Numero = std::to_string(i * 13);
      s.Complemento = i % 3 == 2 ? "apto 1201 bloco ç" : "";
      s.Bairro = i % 2 == 0 ? "Centro" : "Jardim Botânico";
      s.Mensagem = i % 5 == 1 ? "aos cuidados de joão" : "";
      s.CEP = i % 3 == 0 ? "80010-000" : i % 3 == 1 ? "01310100" : "123";
      t.Mensagem = mensagens[i % 6];
      if (i % 4 == 3 || i % 11 == 5) {
        TRUDaSacadoAvalista& g = s.SacadoAvalista();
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

TEST_F(Bradesco400Referencia, RemessaDeTitulosVariados) {
  titulosVariados();
  std::string bytes = remessaBruta(42);
  // The same titles with the bank issuing the slips, some of them without a number yet,
  // and with accents taken off by the driver.
  boleto.Cedente().ResponEmissao = TRUDaResponEmissao::tbBancoEmite;
  boleto.Cedente().ContaDigito = "x";
  for (int i = 0; i < boleto.ListadeBoletos().Count(); i += 6) boleto.ListadeBoletos()[i].SetNossoNumero("0");
  boleto.RemoveAcentosArqRemessa = true;
  bytes += remessaBruta(43);
  conferirReferencia(bytes, "bradesco_remessa400.rem");
}

// Every value a CNAB 400 return reader sets on the component and on a title, one line each.
std::string valoresLidos(TRUDaBoleto& b) {
  std::ostringstream o;
  auto data = [](const Date& d) { return d.isNull() ? std::string("-") : FormatDate(d, "dd/mm/yyyy"); };
  o << "arquivo " << b.NumeroArquivo << " " << data(b.DataArquivo) << " crédito " << data(b.DataCreditoLanc)
    << " cedente [" << b.Cedente().CodigoCedente << "] [" << b.Cedente().Nome << "] " << b.Cedente().Agencia() << "/"
    << b.Cedente().Conta() << "-" << b.Cedente().ContaDigito << " " << b.Cedente().CNPJCPF() << " "
    << EnumName(b.Cedente().TipoInscricao) << "\n";
  for (int i = 0; i < b.ListadeBoletos().Count(); ++i) {
    TRUDaTitulo& t = b.ListadeBoletos()[i];
    o << i << ": seu [" << t.SeuNumero << "] cart [" << t.Carteira() << "] nn [" << t.NossoNumero() << "] oc "
      << EnumName(t.OcorrenciaOriginal.Tipo) << " [" << t.OcorrenciaOriginal.Descricao() << "] data "
      << data(t.DataOcorrencia) << " doc [" << t.NumeroDocumento << "] venc " << data(t.Vencimento()) << " valor "
      << t.ValorDocumento().raw() << " liq " << t.Liquidacao.Banco << " [" << t.Liquidacao.Agencia << "] ["
      << t.Liquidacao.Origem << "] desp " << t.ValorDespesaCobranca.raw() << " outras "
      << t.ValorOutrasDespesas.raw() << " iof " << t.ValorIOF.raw() << " abat " << t.ValorAbatimento.raw()
      << " desc " << t.ValorDesconto.raw() << " receb " << t.ValorRecebido.raw() << " pago " << t.ValorPago.raw()
      << " mora " << t.ValorMoraJuros.raw() << " créditos " << t.ValorOutrosCreditos.raw() << " crédito "
      << data(t.DataCredito) << "\n";
    for (std::size_t k = 0; k < t.MotivoRejeicaoComando.size(); ++k)
      o << "   motivo [" << t.MotivoRejeicaoComando[k] << "] ["
        << (k < t.DescricaoMotivoRejeicaoComando.size() ? t.DescricaoMotivoRejeicaoComando[k] : "?") << "]\n";
    if (t.DescricaoMotivoRejeicaoComando.size() != t.MotivoRejeicaoComando.size()) o << "   descrições a mais\n";
    if (!t.QrCode().url.empty() || !t.QrCode().emv.empty())
      o << "   pix [" << t.QrCode().url << "] [" << t.QrCode().txId << "] [" << t.QrCode().emv << "]\n";
  }
  return o.str();
}

TEST_F(Bradesco400Referencia, RetornoDeLinhasVariadas) {
  // Occurrence codes of both tables and outside them, motives blank, zero, numeric,
  // lettered and repeated, the acceptance of code 19, blank and zero dates and amounts,
  // PIX records, a line with accents and lines of every occurrence the motive table has.
  struct Detalhe {
    const char* ocorrencia;
    const char* motivos;  // positions 319-328
    const char* aceite;   // position 295
  };
  const Detalhe detalhes[] = {
      {"02", "00", ""},         {"02", "P1", ""},        {"02", "0017P3", ""},  {"03", "0209", ""},
      {"03", "  ", ""},         {"06", "00", ""},        {"06", "15", ""},      {"06", "42AB", ""},
      {"09", "10", ""},         {"10", "14", ""},        {"10", "", ""},        {"15", "00", ""},
      {"17", "15", ""},         {"19", "05", "A"},       {"19", "", "D"},       {"24", "48", ""},
      {"27", "77", ""},         {"28", "0312991080", ""}, {"29", "78", ""},     {"30", "0131", ""},
      {"32", "94", ""},         {"35", "8384", ""},      {"99", "01", ""},      {"  ", "00", ""},
      {"11", "0000000000", ""}, {"14", "  05  07", ""},  {"12", "7 ", ""},      {"33", "00", ""},
      {"06", "000000000A", ""}, {"AB", "00", ""}};
  TStringList linhas;
  linhas.push_back(registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000004271234"},
                                  {47, "AUTO PECAS SILVA LTDA"}, {77, "237BRADESCO"}, {95, "120325"},
                                  {109, "00007"}, {380, "130325"}}));
  int n = 0;
  for (const auto& d : detalhes) {
    const std::string i = std::to_string(n);
    const std::string nn = IntZero(1000 + n * 37, 11);
    std::string l = registro(
        400, {{1, "102" "11222333000181"},
              {21, "0009" "03064" "1234567" "8"},
              {38, n % 3 == 0 ? "" : "PARC-" + i},
              {71, nn + (n % 11 == 10 ? "P" : std::to_string(n % 10))},
              {108, n % 2 == 0 ? "1" : "2"},
              {109, std::string(d.ocorrencia) + (n % 7 == 3 ? "      " : n % 7 == 4 ? "000000" : "1203" + IntZero(25, 2))},
              {117, "NF-" + i},
              {147, n % 9 == 5 ? "      " : "1004" + IntZero(25 + n % 3, 2)},
              {153, n % 8 == 6 ? "             " : IntZero(12345 + n * 1001, 13)},
              {166, n % 5 == 2 ? "   " : "237"},
              {169, n % 4 == 1 ? "    " : "3064"},
              {176, IntZero(n % 3 == 0 ? 250 : 0, 13)},
              {189, IntZero(n % 4 == 2 ? 77 : 0, 13)},
              {215, IntZero(n % 6 == 1 ? 12 : 0, 13)},
              {228, IntZero(n % 5 == 3 ? 500 : 0, 13)},
              {241, IntZero(n % 7 == 2 ? 1000 : 0, 13)},
              {254, IntZero(12345 + n * 1001 - (n % 7 == 2 ? 1000 : 0), 13)},
              {267, IntZero(n % 3 == 1 ? 33 : 0, 13)},
              {280, IntZero(n % 9 == 7 ? 44 : 0, 13)},
              {295, d.aceite},
              {296, n % 6 == 4 ? "000000" : "1303" + IntZero(25, 2)},
              {319, d.motivos},
              {395, IntZero(n + 2, 6)}});
    // Accents (Latin-1, as bank files come) in seu número: the line is read by characters.
    if (n == 8) l.replace(37, 10, "Parc-\xE7\xE3o 8");
    linhas.push_back(l);
    if (n % 10 == 1)
      linhas.push_back(registro(400, {{1, "4"}, {29, "pix.exemplo.com/qr/v2/" + i}, {106, "TXID" + IntZero(n, 4)}}));
    if (n == 12) linhas.push_back(registro(400, {{1, "4"}}));  // a type-4 record without PIX data
    if (n == 13) linhas.push_back(registro(400, {{1, "3"}, {2, "rateio"}}));  // another record type, skipped
    ++n;
  }
  linhas.push_back(registro(400, {{1, "9"}}));
  lerRetorno(linhas);
  std::string lido = valoresLidos(boleto);
  // The same file with every line whole, LF endings, and the assignor taken from the file.
  boleto.LeCedenteRetorno = true;
  lerRetorno(linhas, false, "\n");
  lido += valoresLidos(boleto);
  conferirReferencia(lido, "bradesco_retorno400.txt");
}

}  // namespace
}  // namespace boleto
