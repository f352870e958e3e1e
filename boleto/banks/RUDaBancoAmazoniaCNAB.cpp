// Banco da Amazônia CNAB 240 remittance and the CNAB 240 and CNAB 400 return readers.
#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBlocosRetorno.h"
#include "boleto/banks/RUDaBancoAmazonia.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

// Amount in hundredths over 15 digits: 10.50 becomes 000000000001050. Rounding matters only beyond
// two decimals, where a half goes to the even neighbour: 0.125 gives 12.
std::string cents(rtl::Decimal v) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), 15); }
// Callers ask for a term only after testing that the second date is later than the first. Five
// days in three positions give "005".
std::string dias(const rtl::Date& de, const rtl::Date& ate, std::size_t n) {
  return PadLeft(std::to_string(DaysBetween(de, ate)), n, '0');
}

// The assignor's data already cut to field size, prepared once so that the file header and the
// batch header carry identical values.
struct DadosCedente {
  std::string tipo, convenio, agencia, digitoAgencia, conta, digitoConta, nome;
};

// The agreement sits at the left of its 20 positions, while agency and account are filled with
// zeros in front: agency 123 becomes 00123. An empty check digit of agency or account is written
// as 0.
DadosCedente dadosCedente(const TRUDaCedente& c) {
  return {c.TipoInscricao == TRUDaPessoaCedente::pJuridica ? "2" : "1", PadRight(Digits(c.Convenio), 20),
          PadLeft(Digits(c.Agencia()), 5, '0'), PadRight(c.AgenciaDigito, 1, '0'), PadLeft(c.Conta(), 12, '0'),
          PadLeft(c.ContaDigito, 1, '0'), PadRight(RemoveAccents(c.Nome), 30)};
}

}  // namespace

// Returns the file header and the batch header as one text of two lines. GerarRegistroTrailler240
// relies on this when it takes a single list entry off its count.
std::string TRUDaBancoAmazonia::GerarRegistroHeader240(int numeroRemessa) {
  const TRUDaCedente& c = Cedente();
  const DadosCedente d = dadosCedente(c);
  // Read once, so that both headers show the same date and time even if the clock moves on between
  // them.
  const rtl::DateTime agora = DataHoraRemessa();
  TRegistroCNAB a("header de arquivo", nullptr);
  // The arguments are position, size, content and field name. Each field starts where the one
  // before it ends, and the last, at 212 with 29 positions, closes the line at 240; changing one
  // size moves all that follow.
  a(1, 3, "003", "Banco")(4, 4, "0000", "Lote")(8, 1, "0", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 1, d.tipo, "Tipo de inscrição")(19, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")
   (33, 20, d.convenio, "Convênio")(53, 5, d.agencia, "Agência")(58, 1, d.digitoAgencia, "Dígito da agência")
   (59, 12, d.conta, "Conta")(71, 1, d.digitoConta, "Dígito da conta")(72, 1, " ", "Branco")(73, 30, d.nome, "Nome")
   (103, 30, PadRight("BANCO DA AMAZONIA", 30), "Banco")(133, 10, Replicate(' ', 10), "Brancos")(143, 1, "1", "Remessa")
   (144, 8, FormatDateTime(agora, "ddmmyyyy"), "Data")(152, 6, FormatDateTime(agora, "hhnnss"), "Hora")
   (158, 6, PadLeft(std::to_string(numeroRemessa), 6, '0'), "NSA")(164, 3, "090", "Versão")(167, 5, "00000", "Densidade")
   (172, 20, Replicate(' ', 20), "Brancos")
   (192, 20, PadRight(RUDaBoleto().Homologacao ? "REMESSA-TESTE" : "REMESSA-PRODUCAO", 20), "Situação")
   (212, 29, Replicate(' ', 29), "Brancos");
  TRegistroCNAB l("header de lote", nullptr);
  // The registration number takes 15 positions here against 14 in the file header, so agreement,
  // agency, account and name all start one column later.
  l(1, 3, "003", "Banco")(4, 4, "0001", "Lote")(8, 1, "1", "Tipo de registro")(9, 1, "R", "Operação")
   (10, 2, "01", "Serviço")(12, 2, "  ", "Brancos")(14, 3, "047", "Versão")(17, 1, " ", "Branco")
   (18, 1, d.tipo, "Tipo de inscrição")(19, 15, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 15, '0'), "CNPJ/CPF")
   (34, 20, d.convenio, "Convênio")(54, 5, d.agencia, "Agência")(59, 1, d.digitoAgencia, "Dígito da agência")
   (60, 12, d.conta, "Conta")(72, 1, d.digitoConta, "Dígito da conta")(73, 1, " ", "Branco")(74, 30, d.nome, "Nome")
   (104, 80, Replicate(' ', 80), "Mensagens")(184, 8, PadLeft(std::to_string(numeroRemessa), 8, '0'), "Número")
   (192, 8, FormatDateTime(agora, "ddmmyyyy"), "Data")(200, 8, "00000000", "Data do crédito")
   (208, 33, Replicate(' ', 33), "Brancos");
  // Starts the detail sequence over, so that segment P of the first title is number 00001.
  ZerarContadoresRemessa();
  return a.Texto(240) + "\r\n" + l.Texto(240);
}

// Writes segments P, Q and R of one title and returns them as a single text. All three are written
// for every title, even without a fine, because the trailer counts three records per title.
std::string TRUDaBancoAmazonia::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const auto carteira = StrToIntDef(t.Carteira(), 0);
  std::string nn, dv;
  // A title of these wallets may go without a number when the client is not the one who issues it.
  // The wallet is compared as a number, so "017" counts as 17.
  const bool semNumero = (carteira == 11 || carteira == 31 || carteira == 51 || carteira == 12 || carteira == 15 ||
                          carteira == 17) &&
                         c.ResponEmissao != TRUDaResponEmissao::tbCliEmite && StrToIntDef(t.NossoNumero(), 0) == 0;
  if (semNumero) {
    nn = Replicate('0', 20);
    dv = " ";
  } else {
    nn = FormatarNossoNumero(t);
    // Wallet 001 and agreements of seven characters send no check digit. For the others it is
    // computed from the title's number, before the leading zeros are removed below.
    dv = t.Carteira() == "001" || Len(c.Convenio) == 7 ? std::string() : CalcularDigitoVerificador(t);
  }
  // Drops the leading zeros but leaves the last character even when all are zeros: the search then
  // finds nothing and the minimum stops at size - 1. Sixteen positions ending in 1234 become
  // "1234" plus the digit; a title without a number becomes one 0 followed by 19 blanks.
  nn.erase(0, std::min(nn.find_first_not_of('0'), nn.size() - 1));
  const std::string campoNossoNumero = PadRight(nn + dv, 20);
  // An occurrence type without a case of its own is sent as 01, the same movement as a new entry.
  std::string mv;
  switch (t.OcorrenciaOriginal.Tipo) {
    case TO::toRemessaBaixar: mv = "02"; break;
    case TO::toRemessaConcederAbatimento: mv = "04"; break;
    case TO::toRemessaCancelarAbatimento: mv = "05"; break;
    case TO::toRemessaConcederDesconto: mv = "07"; break;
    case TO::toRemessaCancelarDesconto: mv = "08"; break;
    case TO::toRemessaAlterarVencimento: mv = "06"; break;
    case TO::toRemessaProtestar: mv = "09"; break;
    case TO::toRemessaCancelarInstrucaoProtesto: mv = "10"; break;
    case TO::toRemessaDispensarJuros: mv = "31"; break;
    case TO::toRemessaAlterarNomeEnderecoSacado: mv = "12"; break;
    default: mv = "01"; break;
  }
  static const char* const kEspecies[][2] = {{"DM", "02"}, {"RC", "17"}, {"NP", "12"},
                                             {"NS", "16"}, {"ND", "19"}, {"DS", "04"}};
  // Replaces the letters in the title itself, so after this call EspecieDoc holds the number.
  // Generating again changes nothing, since no number equals one of the letter codes; a kind that
  // is not listed goes out as given.
  for (const auto& p : kEspecies)
    if (t.EspecieDoc == p[0]) t.EspecieDoc = p[1];
  std::string emissao = "22";
  if (c.ResponEmissao == TRUDaResponEmissao::tbBancoEmite) emissao = "11";
  if (c.ResponEmissao == TRUDaResponEmissao::tbBancoReemite) emissao = "41";
  if (c.ResponEmissao == TRUDaResponEmissao::tbBancoNaoReemite) emissao = "52";
  const std::string tipoDocumento = c.TipoDocumento == 0 ? "1" : std::to_string(c.TipoDocumento);
  // Only the first digit of the wallet, taken after its leading zeros are gone: "017" gives 1,
  // "31" gives 3, and a wallet that is not a number gives 0.
  const std::string codigoCarteira = PadRight(std::to_string(carteira).substr(0, 1), 1, '0');
  const bool juros = t.ValorMoraJuros.isPositive();
  const bool desconto = t.ValorDesconto.isPositive();
  const bool temDataDesconto = DaySerial(t.DataDesconto) > 0;
  // A protest date on or before the due date counts as none, so the term in days is at least 1
  // whenever it is written.
  const bool protesto = DaySerial(t.DataProtesto()) > 0 && t.DataProtesto() > t.Vencimento();
  const bool baixa = DaySerial(t.DataBaixa) > 0 && t.DataBaixa > t.Vencimento();
  std::string codigoBaixa;
  // Code 2 is left for a title with a valid protest date and no write-off date; a write-off date
  // after the due date takes precedence over the protest.
  if (mv == "31" && baixa)
    codigoBaixa = "3";
  else if (DaySerial(t.DataProtesto()) == 0 || !(t.DataProtesto() > t.Vencimento()) || baixa)
    codigoBaixa = "1";
  else
    codigoBaixa = "2";
  // Each call takes the next sequence number: the first title gets 1 to 3, the second 4 to 6. The
  // segments must therefore be started in the order in which the return statement joins them.
  auto inicio = [&](TRegistroCNAB& r, const char* segmento) {
    r(1, 3, "003", "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Tipo de registro")
     (9, 5, IntZero(++fpSequencia, 5), "Sequencial")(14, 1, segmento, "Segmento")(15, 1, " ", "Branco")
     (16, 2, mv, "Movimento");
  };

  TRegistroCNAB p("segmento P", &t);
  inicio(p, "P");
  // Optional values are sent as a code plus zeros when absent. A discount is code 1 with a date, 3
  // without one and 0 when there is none. A protest up to five days after the due date is code 2
  // and a later one code 1: due on the 10th and protested on the 13th gives 2 with term 03, on the
  // 20th 1 with term 10.
  p(18, 5, PadLeft(c.Agencia(), 5, '0'), "Agência")(23, 1, PadRight(c.AgenciaDigito, 1, '0'), "Dígito da agência")
   (24, 12, PadLeft(c.Conta(), 12, '0'), "Conta")(36, 1, PadRight(c.ContaDigito, 1, '0'), "Dígito da conta")
   (37, 1, " ", "Branco")(38, 20, campoNossoNumero, "Nosso número")(58, 1, codigoCarteira, "Carteira")
   (59, 1, "1", "Cadastramento")(60, 1, tipoDocumento, "Tipo de documento")(61, 2, emissao, "Emissão")
   (63, 15, PadRight(t.NumeroDocumento, 15), "Número do documento")
   (78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")(86, 15, cents(t.ValorDocumento()), "Valor")
   (101, 5, PadLeft(c.Agencia(), 5, '0'), "Agência cobradora")(106, 1, PadRight(c.AgenciaDigito, 1, '0'), "Dígito")
   (107, 2, PadRight(t.EspecieDoc, 2), "Espécie")(109, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (110, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Data de emissão")(118, 1, juros ? "1" : "3", "Código de juros")
   (119, 8, juros ? DataOuZeros(t.DataMoraJuros, "ddmmyyyy") : "00000000", "Data de juros")
   (127, 15, juros ? cents(t.ValorMoraJuros) : Replicate('0', 15), "Juros")
   (142, 1, desconto ? (temDataDesconto ? "1" : "3") : "0", "Código de desconto")
   (143, 8, desconto && temDataDesconto ? FormatDate(t.DataDesconto, "ddmmyyyy") : "00000000", "Data do desconto")
   (151, 15, desconto ? cents(t.ValorDesconto) : Replicate('0', 15), "Desconto")(166, 15, cents(t.ValorIOF), "IOF")
   (181, 15, cents(t.ValorAbatimento), "Abatimento")(196, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")
   (221, 1, protesto ? (DaysBetween(t.Vencimento(), t.DataProtesto()) > 5 ? "1" : "2") : "3", "Protesto")
   (222, 2, protesto ? dias(t.Vencimento(), t.DataProtesto(), 2) : "00", "Prazo de protesto")
   (224, 1, codigoBaixa, "Código de baixa")(225, 3, baixa ? dias(t.Vencimento(), t.DataBaixa, 3) : "000", "Prazo de baixa")
   (228, 2, "09", "Moeda")(230, 10, Replicate('0', 10), "Zeros")(240, 1, " ", "Branco");

  TRegistroCNAB q("segmento Q", &t);
  inicio(q, "Q");
  // The guarantor's fields are always sent empty: type 0, a zero document and a blank name.
  q(18, 1, s.Pessoa == TRUDaPessoa::pJuridica ? "2" : "1", "Tipo de inscrição")
   (19, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF")(34, 40, PadLeft(RemoveAccents(s.NomeSacado), 40), "Nome")
   (74, 40, PadLeft(RemoveAccents(s.Logradouro + " " + s.Numero + " " + s.Complemento), 40), "Endereço")
   (114, 15, PadLeft(RemoveAccents(s.Bairro), 15), "Bairro")(129, 8, PadLeft(s.CEP, 8), "CEP")
   (137, 15, PadLeft(RemoveAccents(s.Cidade), 15), "Cidade")(152, 2, PadLeft(s.UF, 2), "UF")(154, 1, "0", "Avalista")
   (155, 15, Replicate('0', 15), "Zeros")(170, 40, Replicate(' ', 40), "Brancos")(210, 3, "000", "Banco")
   (213, 28, Replicate(' ', 28), "Brancos");

  const bool multa = t.PercentualMulta.isPositive();
  // The fine date is the title's fine date; the interest date stands in when none is given.
  const rtl::Date dataMulta = DaySerial(t.DataMulta) > 0 ? t.DataMulta : t.DataMoraJuros;
  TRegistroCNAB r("segmento R", &t);
  inicio(r, "R");
  // The second and third discounts are not used, so each one's 24 positions are zeros. The fine
  // goes as a percentage with two decimals under code 2: 2% is written as 000000000000200.
  r(18, 48, "0" + Replicate('0', 23) + "0" + Replicate('0', 23), "Descontos 2 e 3")(66, 1, multa ? "2" : "0", "Multa")
   (67, 8, multa ? DataOuZeros(dataMulta, "ddmmyyyy") : "00000000", "Data da multa")
   (75, 15, multa ? IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 15) : Replicate('0', 15), "Multa")
   (90, 110, Replicate(' ', 110), "Brancos")(200, 32, Replicate('0', 32), "Zeros")(232, 9, Replicate(' ', 9), "Brancos");
  return p.Texto(240) + "\r\n" + q.Texto(240) + "\r\n" + r.Texto(240);
}

std::string TRUDaBancoAmazonia::GerarRegistroTrailler240(TStringList& remessa) {
  // The list holds one entry for the two headers and one per title, so its size less one is the
  // number of titles. Adding segments as separate entries would break both totals below.
  const std::int64_t n = static_cast<std::int64_t>(remessa.size()) - 1;
  TRegistroCNAB l("trailer de lote", nullptr);
  // Three segments per title plus the batch header and this trailer; the file trailer adds the two
  // file records as well. Ten titles give 32 here and 34 there.
  l(1, 8, "00300015", "Controle")(9, 9, Replicate(' ', 9), "Brancos")(18, 6, IntZero(3 * n + 2, 6), "Registros")
   (24, 92, Replicate('0', 92), "Zeros")(116, 125, Replicate(' ', 125), "Brancos");
  TRegistroCNAB a("trailer de arquivo", nullptr);
  a(1, 8, "00399999", "Controle")(9, 9, Replicate(' ', 9), "Brancos")(18, 6, "000001", "Lotes")
   (24, 6, IntZero(3 * n + 4, 6), "Registros")(30, 6, TamanhoMaximoNossoNum == 20 ? "000003" : "      ", "Contas")
   (36, 205, Replicate(' ', 205), "Brancos");
  ZerarContadoresRemessa();
  return l.Texto(240) + "\r\n" + a.Texto(240);
}

// Reads titles as pairs of segments: T creates one and U completes it with amounts and dates. An
// empty file returns at once and leaves the title list as it was.
void TRUDaBancoAmazonia::LerRetorno240(const TArquivoRetorno& retorno) {
  if (retorno.empty()) return;
  const std::string_view h = retorno[0];
  // The default of -1 makes a first field that is not a number fail the comparison as well.
  if (StrToIntDef(Col(h, 1, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  b.DataArquivo = ParseDDMMYYYY(Col(h, 144, 8));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 158, 6), 0));
  const std::string nome = Trim(Col(h, 73, 30));
  const std::string documento = fiscal::DocumentoSemMascara(Col(h, 19, 14));
  std::string convenio = Col(h, 33, 20);
  // Removes the filling zeros: "00001234" becomes "1234". Without the minimum, a field of zeros
  // only would pass npos to erase; with it the agreement simply ends up empty.
  convenio.erase(0, std::min(convenio.find_first_not_of('0'), convenio.size()));
  convenio = Trim(convenio);
  if (!b.LeCedenteRetorno && documento != fiscal::DocumentoSemMascara(c.CNPJCPF())) throw ERUDaBoletoException("CNPJ\\CPF do arquivo inválido");
  // The assignor, its registration type included, changes only when the component is told
  // to read it from the file.
  if (b.LeCedenteRetorno) {
    // Type 1 is a natural person; any other content, an unreadable one included, is taken as a
    // company.
    c.TipoInscricao = StrToIntDef(Col(h, 18, 1), 0) == 1 ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    c.Nome = nome;
    try {
      c.SetCNPJCPF(documento);
    } catch (const ERUDaBoletoException&) {
      // an invalid document in the file leaves the assignor's as it was
    }
    c.Convenio = convenio;
    c.SetAgencia(Trim(Col(h, 53, 5)));
    c.AgenciaDigito = Trim(Col(h, 58, 1));
    c.SetConta(Trim(Col(h, 59, 12)));
    c.ContaDigito = Trim(Col(h, 71, 1));
  }
  struct Restaurar {
    TRUDaBancoClass& banco;
    ~Restaurar() { banco.TamanhoMaximoNossoNum = 10; }
  } restaurar{*this};
  // Comes after the header checks, so a file refused for its bank or document leaves the titles
  // already in the list untouched.
  b.ListadeBoletos().Clear();
  TamanhoMaximoNossoNum = 20;
  // Points at the title of the latest segment T. It is set again each time one is created, so it
  // is not used after the list has grown.
  TRUDaTitulo* titulo = nullptr;
  // Starts after the file header and leaves out the last line, the file trailer. Writing the test
  // as i + 1 < size avoids subtracting from an unsigned size.
  for (std::size_t i = 1; i + 1 < retorno.size(); ++i) {
    try {
      const std::string_view l = retorno[i];
      if (Col(l, 8, 1) != "3") continue;
      const std::string segmento = Col(l, 14, 1);
      if (segmento == "T") {
        TRUDaTitulo& t = b.CriarTituloNaLista();
        titulo = &t;
        t.SeuNumero = Col(l, 106, 25);
        t.NumeroDocumento = Col(l, 59, 15);
        t.SetCarteira(Col(l, 58, 1));
        // A date field of zeros means "not informed" and leaves the title's date alone; the
        // occurrence and credit dates of segment U follow the same rule.
        if (Col(l, 74, 8) != "00000000") t.SetVencimento(ParseDDMMYYYY(Col(l, 74, 8)));
        t.SetValorDocumento(ValorCentavos(l, 82, 15));
        t.SetNossoNumero(Col(l, Len(c.Convenio) == 6 ? 44 : 38, static_cast<std::size_t>(TamanhoMaximoNossoNum)));
        t.ValorDespesaCobranca = ValorCentavos(l, 199, 15);
        // Has to be set before the motives are read, since their descriptions depend on the
        // occurrence type.
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 16, 2), 0)));
        // Five motives of two characters, at 214, 216, 218, 220 and 222. Blank ones are skipped in
        // both lists, so a motive and its description keep the same index, with an empty
        // description when no text exists.
        for (std::size_t pos = 214; pos <= 222; pos += 2) {
          const std::string m = Col(l, pos, 2);
          if (Trim(m).empty()) continue;
          t.MotivoRejeicaoComando.push_back(m);
          t.DescricaoMotivoRejeicaoComando.push_back(
              CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(m, 0))));
        }
      } else if (segmento == "U" && titulo != nullptr) {
        TRUDaTitulo& t = *titulo;
        LerValoresSegmentoU(l, t, false, ValorCentavos);
        if (Col(l, 138, 8) != "00000000") t.DataOcorrencia = ParseDDMMYYYY(Col(l, 138, 8));
        if (Col(l, 146, 8) != "00000000") t.DataCredito = ParseDDMMYYYY(Col(l, 146, 8));
      }
    } catch (const ERUDaBoletoException& e) {
      // Raises the error again with the index of the line that caused it; the titles read before
      // that line stay in the list.
      throw ERUDaBoletoException(ErroNaLinha(e.what(), i));
    }
  }
}

// Tells the inherited reader whether the agreement, without surrounding blanks, has seven or more
// characters: true for "1234567", false for "1234".
void TRUDaBancoAmazonia::LerRetorno400(const TArquivoRetorno& retorno) {
  if (retorno.empty()) return;
  // Banco do Brasil's reader; motives only for occurrences 2 to 10 and the short nosso
  // número always at 63-73.
  LerRetorno400Convenio(retorno, Len(Trim(Cedente().Convenio)) >= 7, {false, false});
}

}  // namespace boleto
