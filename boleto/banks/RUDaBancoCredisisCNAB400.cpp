// CrediSIS's CNAB 400 records: header, the detail of each title (type 1 for a convênio
// of up to six characters, type 7 for a longer one) with its fine record, trailer, and
// the two return readers.
#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoCredisis.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;

// Whole cents padded with zeros to n digits: 1234.56 in 13 columns is "0000000123456". Exact half
// cents round to the even neighbour.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// More than six characters, without outer blanks, selects the long layout for header and detail.
// LerRetorno400 draws the same line for the return with its test for fewer than seven, so the two
// limits must change together.
bool convenioLongo(const TRUDaCedente& c) { return Len(Trim(c.Convenio)) > 6; }

// A carteira as the records need it: a whole number, or the title is refused.
int carteiraNumero(const TRUDaTitulo& t) {
  const std::string c = Trim(t.Carteira());
  // Called at the start of the detail, so a refused title leaves no record behind in the
  // remittance.
  if (!IsInteger(c)) throw ERUDaBoletoException("Carteira \"" + t.Carteira() + "\" não é um número");
  return static_cast<int>(StrToInt(c));
}

// Searched by type to find the code, which is why two types can share code 10. A type without a
// row keeps the caller's initial "01".
constexpr tabela::CodigoTipo kRemessa[] = {
    {2, TO::toRemessaBaixar},
    {4, TO::toRemessaConcederAbatimento},
    {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento},
    {7, TO::toRemessaAlterarControleParticipante},
    {8, TO::toRemessaAlterarNumeroControle},
    {9, TO::toRemessaProtestar},
    {10, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {10, TO::toRemessaCancelarInstrucaoProtesto},
    {11, TO::toRemessaDispensarJuros},
    {12, TO::toRemessaAlterarNomeEnderecoSacado},
    {31, TO::toRemessaOutrasOcorrencias},
    {32, TO::toRemessaCancelarDesconto},
    {40, TO::toRemessaAlterarModalidade},
};

// Translates a known abbreviation and passes other text on, padded to two characters: "DMI" gives
// "03" and "4" gives "04". The title keeps its own value, unlike in the CNAB 240 segments.
std::string especie400(const std::string& e) {
  static const char* const kEspecies[][2] = {{"DMI", "03"}, {"DSI", "05"}, {"NP", "12"},
                                              {"RC", "17"},  {"ME", "21"},  {"NF", "23"}};
  for (const auto& k : kEspecies)
    if (e == k[0]) return k[1];
  return PadLeft(e, 2, '0');
}
}  // namespace

// Joins convênio and title number so that together they fill the layout's field. Four characters
// and "56" give "12340000056" for convênio 1234; six and "78" give "12345600078" for 123456. Seven
// characters are followed by the last ten of the number, 17 in all, and a longer convênio sends
// the number alone.
std::string TRUDaBancoCredisis::FormatarNossoNumero(const TRUDaTitulo& t) {
  const std::string& convenio = Cedente().Convenio;
  const std::size_t n = Len(convenio);
  const std::string nn = t.NossoNumero();
  // Must stay ahead of the length tests: a six-character convênio would otherwise take the 6 + 5
  // form, while this case sends the number alone in 17 positions.
  if ((t.Carteira() == "16" || t.Carteira() == "18") && n == 6 &&
      CalcularTamMaximoNossoNumero(t.Carteira(), nn, convenio) == 17)
    return PadLeft(nn, 17, '0');
  if (n <= 4) return PadLeft(convenio, 4, '0') + PadLeft(nn, 7, '0');
  if (n <= 6) return PadLeft(convenio, 6, '0') + PadLeft(nn, 5, '0');
  if (n == 7) return convenio + Right(nn, 10);
  return nn;
}

void TRUDaBancoCredisis::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const bool longo = convenioLongo(c);
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 4, PadLeft(Right(c.Agencia(), 4), 4, '0'), "Agência")(31, 1, PadRight(c.AgenciaDigito, 1), "Dígito da agência")
   (32, 8, PadLeft(Right(c.Conta(), 8), 8, '0'), "Conta")(40, 1, PadRight(c.ContaDigito, 1), "Dígito da conta")
   (41, 6, longo ? std::string("000000") : PadLeft(Trim(c.Convenio), 6, '0'), "Convênio")
   (47, 30, PadRight(c.Nome, 30), "Nome")(77, 3, IntZero(Numero, 3), "Banco")
   (80, 15, PadRight("097CENTRALCRED", 15), "Nome do banco")(95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")
   (101, 7, IntZero(numeroRemessa, 7), "Número da remessa");
  // A long convênio does not fit columns 41 to 46, which hold zeros in that case, and goes to
  // columns 130 to 136. Both branches fill columns 108 to 394, so the sequence number starts at
  // 395 either way.
  if (longo)
    r(108, 22, Replicate(' ', 22), "Brancos")(130, 7, PadLeft(Trim(c.Convenio), 7, '0'), "Convênio")
     (137, 258, Replicate(' ', 258), "Brancos");
  else
    r(108, 287, Replicate(' ', 287), "Brancos");
  // Fixed at 1 because the header opens the file. Later records take their number from the list's
  // size, so the header must be added first, to an empty list.
  r(395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// Adds two records per title, the detail and its fine. Columns 1 to 31 and those from 102 on are
// common to both layouts; the part between them depends on the convênio's length. Both branches
// there must end at column 101.
void TRUDaBancoCredisis::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const bool longo = convenioLongo(c);
  const int carteira = carteiraNumero(t);
  std::string nossoNumero, digito;
  // For these carteiras the record carries no number of the title: zeros and a blank digit go
  // instead. With 12, 15 and 17 this also requires that the assignor is not the one who issues the
  // boleto.
  if (carteira == 11 || carteira == 31 || carteira == 51 ||
      ((carteira == 12 || carteira == 15 || carteira == 17) && c.ResponEmissao != TRUDaResponEmissao::tbCliEmite)) {
    nossoNumero = Replicate('0', 20);
    digito = " ";
  } else {
    nossoNumero = FormatarNossoNumero(t);
    digito = CalcularDigitoVerificador(t);
  }
  // Stays blank unless the carteira is 11 or 17 and the kind of title is one of the three below.
  std::string caracteristica = Replicate(' ', 5);
  if (carteira == 11 || carteira == 17) {
    switch (c.CaracTitulo) {
      case TRUDaCaracTitulo::tcVinculada: caracteristica = "02VIN"; break;
      case TRUDaCaracTitulo::tcDescontada: caracteristica = "04DSC"; break;
      case TRUDaCaracTitulo::tcVendor: caracteristica = "08VDR"; break;
      default: break;
    }
  }
  std::string ocorrencia = "01";
  tabela::Codigo(kRemessa, t.OcorrenciaOriginal.Tipo, ocorrencia);

  // Instructions and protest days.
  std::string instrucoes, diasProtesto = "  ";
  // The instruction field has four columns, two for each instruction. An empty second instruction
  // becomes "00" so that the first keeps its place.
  const std::string i2 = PadLeft(Trim(t.Instrucao2), 2, '0');
  if (!t.DataProtesto().isNull() && t.DataProtesto() > t.Vencimento()) {
    const std::int64_t dias = DaysBetween(t.Vencimento(), t.DataProtesto());
    const std::string d2 = IntZero(dias, 2);
    // Terms of 3 to 5 days are instructions of their own, any other term goes with "06"
    // and its days; the term decides also when Instrucao1 names another instruction.
    if (dias >= 3 && dias <= 5) {
      // With no second instruction, a term of 5 days gives "0500" and blank days, while 10 days
      // gives "0600" and the days in column 392.
      instrucoes = d2 + i2;
    } else {
      instrucoes = "06" + i2;
      diasProtesto = NumeroSemCorte(dias, 2);
    }
  } else {
    // Without a protest date after the due date the title itself is changed too: its first
    // instruction is "07" from here on, whatever it held before.
    t.Instrucao1 = "07";
    instrucoes = "07" + i2;
  }
  std::string dataDesconto = "000000";
  // No discount leaves six zeros. A discount whose date is null or not later than 1 January 2000
  // gets "777777" in place of a date.
  if (t.ValorDesconto.isPositive())
    dataDesconto = !t.DataDesconto.isNull() && t.DataDesconto > rtl::Date{2000, 1, 1} ? FormatDate(t.DataDesconto, "ddmmyy")
                                                                                      : std::string("777777");
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica ? "01" : s.Pessoa == TRUDaPessoa::pJuridica ? "02" : "00";
  const std::string endereco = Trim(s.Logradouro) + ", " + Trim(s.Numero) + ", " + Trim(s.Complemento);
  // The record has room for one message, so the first is used; a title without messages gives
  // blanks.
  const std::string mensagem = !t.Mensagem.empty() ? t.Mensagem[0] : std::string();

  TRegistroCNAB r(longo ? "detalhe tipo 7" : "detalhe tipo 1", &t);
  r(1, 1, longo ? "7" : "1", "Identificação")
   (2, 2, c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "01" : "02", "Tipo de inscrição")
   (4, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")
   (18, 4, PadLeft(c.Agencia(), 4, '0'), "Agência")(22, 1, PadRight(c.AgenciaDigito, 1), "Dígito da agência")
   (23, 8, PadLeft(Right(c.Conta(), 8), 8, '0'), "Conta")(31, 1, PadRight(c.ContaDigito, 1), "Dígito da conta");
  if (longo)
    r(32, 7, PadLeft(Trim(c.Convenio), 7), "Convênio")(39, 25, PadRight(t.SeuNumero, 25), "Seu número")
     (64, 17, PadLeft(nossoNumero, 17, '0'), "Nosso número")(81, 4, "0000", "Zeros")(85, 7, Replicate(' ', 7), "Brancos")
     (92, 3, PadLeft(Trim(c.Modalidade), 3, '0'), "Modalidade")(95, 7, Replicate('0', 7), "Zeros");
  else
    r(32, 6, PadLeft(Trim(c.Convenio), 6), "Convênio")(38, 25, PadRight(t.SeuNumero, 25), "Seu número")
     (63, 11, PadLeft(nossoNumero, 11), "Nosso número")(74, 1, PadRight(digito, 1), "Dígito do nosso número")
     (75, 4, "0000", "Zeros")(79, 7, Replicate(' ', 7), "Brancos")(86, 3, PadLeft(Trim(c.Modalidade), 3, '0'), "Modalidade")
     (89, 13, Replicate('0', 13), "Zeros");
  r(102, 5, caracteristica, "Característica")(107, 2, PadLeft(t.Carteira(), 2, '0'), "Carteira")
   (109, 2, ocorrencia, "Ocorrência")(111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, "001", "Banco")(143, 4, "0000", "Agência cobradora")(147, 1, " ", "Branco")
   (148, 2, especie400(t.EspecieDoc), "Espécie")(150, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Emissão")(157, 4, instrucoes, "Instruções")
   (161, 13, cents(t.ValorMoraJuros, 13), "Juros")(174, 6, dataDesconto, "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 13, cents(t.ValorIOF, 13), "IOF")
   (206, 13, cents(t.ValorAbatimento, 13), "Abatimento")(219, 2, pessoa, "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 37, PadRight(s.NomeSacado, 37), "Nome")(272, 3, "   ", "Brancos")(275, 40, PadRight(endereco, 40), "Endereço")
   (315, 12, PadRight(Trim(s.Bairro), 12), "Bairro")(327, 8, PadLeft(Digits(s.CEP), 8), "CEP")
   (335, 15, PadRight(Trim(s.Cidade), 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")
   (352, 40, PadRight(mensagem, 40), "Mensagem")(392, 2, diasProtesto, "Dias de protesto")(394, 1, " ", "Branco")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");

  // The fine record is written even without a fine, with code "9" and zeros, so a title takes two
  // sequence numbers in either case.
  const bool multa = t.PercentualMulta.isPositive();
  TRegistroCNAB m("multa tipo 5", &t);
  m(1, 3, "599", "Identificação")(4, 1, multa ? "2" : "9", "Código da multa")
   (5, 6, multa ? DataOuZeros(t.DataMoraJuros, "ddmmyy") : std::string("000000"), "Data da multa")
   (11, 12, IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 12), "Multa")(23, 372, Replicate(' ', 372), "Brancos")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 2, 6), "Sequencial");
  // Both records are complete before either is added, so an exception while filling them leaves
  // the list as it was. It also explains the numbers + 1 and + 2: after the header the size is 1,
  // and the first title gets 2 and 3. Adding the detail earlier would shift the fine's number.
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
  remessa.push_back(MaiusculasAcentuadasDoRegistro(m.Texto(400)));
}

void TRUDaBancoCredisis::GerarRegistroTrailler400(TStringList& remessa) {
  // One type digit, 393 blanks and six digits make 400 columns. The size is read before the
  // trailer is added: a header and one title are 3 records, so the trailer is number 4.
  remessa.push_back("9" + Replicate(' ', 393) + IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6));
}

void TRUDaBancoCredisis::LerRetorno400(const TArquivoRetorno& retorno) {
  if (Len(Trim(Cedente().Convenio)) < 7)
    LerRetorno400Convenio6(retorno);
  else
    LerRetorno400Convenio7(retorno);
}

void TRUDaBancoCredisis::LerRetorno400Convenio6(const TArquivoRetorno& retorno) { LerRetorno400Convenio(retorno, false); }
void TRUDaBancoCredisis::LerRetorno400Convenio7(const TArquivoRetorno& retorno) { LerRetorno400Convenio(retorno, true); }

// Reads both layouts, with longo choosing the columns where they differ. The header is checked
// before the title list is cleared, so a file of another bank leaves the current titles in place.
void TRUDaBancoCredisis::LerRetorno400Convenio(const TArquivoRetorno& retorno, bool longo) {
  // The size of the number read is the file's while it is read, and the layout's again
  // however the reading ends.
  struct Restaurar {
    TRUDaBancoCredisis& banco;
    // Restores the constructor's value, so the two must change together. As a destructor it also
    // runs on the early return for an empty file and on an exception.
    ~Restaurar() { banco.TamanhoMaximoNossoNum = 6; }
  } restaurar{*this};
  TamanhoMaximoNossoNum = longo ? 20 : 11;
  if (retorno.empty()) return;
  const std::string_view h = retorno[0];
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string nome = Trim(Col(h, 47, 30));
  const std::string agencia = Trim(Col(h, 27, 4));
  const std::string agenciaDigito = Col(h, 31, 1);
  const std::string conta = Trim(Col(h, 32, 8));
  const std::string contaDigito = Col(h, 40, 1);
  const std::string codigo = longo ? Col(h, 150, 7) : Col(h, 41, 6);
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 101, 7), 0));
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  ValidarDadosRetorno(agencia, conta, "", false);
  // The configured assignor is replaced only on request, and after ValidarDadosRetorno has seen
  // the agency and account of the file.
  if (b.LeCedenteRetorno) {
    c.Nome = nome;
    c.SetAgencia(agencia);
    c.AgenciaDigito = agenciaDigito;
    c.SetConta(conta);
    c.ContaDigito = contaDigito;
    c.CodigoCedente = codigo;
    c.Convenio = codigo;
  }

  b.ListadeBoletos().Clear();
  // Skips the first line, the header, and the last, the trailer. A file with just these two leaves
  // the list empty.
  for (std::size_t i = 1; i + 1 < retorno.size(); ++i) {
    try {
      const std::string_view l = retorno[i];
      const std::string tipo = Col(l, 1, 1);
      // Tested before a title is created, so records of other types leave no empty title in the
      // list. The long layout accepts type 1 as well as type 7.
      if (!(tipo == "1" || (longo && tipo == "7"))) continue;
      TRUDaTitulo& t = b.CriarTituloNaLista();
      t.SeuNumero = longo ? Col(l, 39, 25) : Col(l, 38, 25);
      // In the long remittance the number field starts at column 64 with the seven characters of
      // the convênio, so the title's ten digits start at 64 + 7 = 71. The short layout keeps the
      // 11 columns whole, convênio included.
      t.SetNossoNumero(longo ? Col(l, 71, 10) : Col(l, 63, 11));
      t.NumeroDocumento = Col(l, 117, 10);
      const int ocorrencia = static_cast<int>(StrToIntDef(Col(l, 109, 2), 0));
      t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(ocorrencia);
      t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
      t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
      t.SetValorDocumento(ValorCentavos(l, 153, 13));
      t.ValorIOF = ValorCentavos(l, 215, 13);
      t.ValorAbatimento = ValorCentavos(l, 228, 13);
      t.ValorDesconto = ValorCentavos(l, 241, 13);
      t.ValorRecebido = ValorCentavos(l, 254, 13);
      t.ValorMoraJuros = ValorCentavos(l, 267, 13);
      t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
      t.SetCarteira(Col(l, 107, 2));
      t.ValorDespesaCobranca = ValorCentavos(l, 182, 7);
      t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
      // Zeros, blanks or unreadable text count as 0 and leave the credit date unset.
      if (StrToIntDef(Col(l, 176, 6), 0) != 0) t.DataCredito = ParseDDMMYY(Col(l, 176, 6));
      // These occurrences also fill the settlement code. The long layout keeps the two columns as
      // written, "06", and the short one gives the plain number, "6", so code that compares it
      // must expect both forms.
      if ((ocorrencia >= 5 && ocorrencia <= 8) || ocorrencia == 15 || ocorrencia == 46) {
        t.CodigoLiquidacao = longo ? Col(l, 109, 2) : std::to_string(ocorrencia);
        t.CodigoLiquidacaoDescricao = TipoOcorrenciaToDescricao(t.OcorrenciaOriginal.Tipo);
      }
      // Occurrences 2 to 10 carry a reason code. The short layout refuses one that is not a
      // number; the long layout keeps its text and looks up the description with 0.
      if (ocorrencia >= 2 && ocorrencia <= 10) {
        const std::string motivo = longo ? Col(l, 87, 2) : Col(l, 81, 2);
        t.MotivoRejeicaoComando.push_back(motivo);
        if (!longo && !IsInteger(motivo))
          throw ERUDaBoletoException("Motivo \"" + motivo + "\" do título não é um número");
        t.DescricaoMotivoRejeicaoComando.push_back(
            CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(motivo, 0))));
      }
    } catch (const ERUDaBoletoException& e) {
      // Adds the line's position to the message and ends the reading at the first bad line. Titles
      // read before it stay in the list.
      throw ERUDaBoletoException(ErroNaLinha(e.what(), i));
    }
  }
}

}  // namespace boleto
