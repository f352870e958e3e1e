/*
 * Writes Pefisa's CNAB 400 remittance, reads its return file and formats the fields printed on the
 * slip. The remittance is a list of lines that grows in file order: the header, then for each
 * title a 710-character detail and, with two messages or more, a 400-character message record.
 * Title records take their sequence number from the size of that list, so a record must be pushed
 * before the next one is numbered. On the way back, one method checks the header against the bank
 * and the assignor, and another fills one title from one line through the code conversions of the
 * class.
 */
#include "boleto/banks/RUDaBancoPefisa.h"

#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
// Amount in cents, zero-filled to n positions: 12.34 in 13 positions is "0000000001234". A half
// cent goes to the even neighbour, so 10.125 gives 1012.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
// Six positions in every case: a null date or one before 2000 becomes six fillers, zeros unless
// the caller asks for blanks, as the second and third discounts do.
std::string dataDesde2000(const rtl::Date& d, char vazio = '0') {
  return (!d.isNull() && d >= rtl::Date{2000, 1, 1}) ? FormatDate(d, "ddmmyy") : std::string(6, vazio);
}
// Without accents and upper-cased, as the bank takes its records: accents go first, so
// that an accented letter comes out as a capital too.
std::string registroFinal(const std::string& s) { return MaiusculasASCII(RemoveAccents(s)); }

}  // namespace

TRUDaBancoPefisa::TRUDaBancoPefisa(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Numero = 174;
  Digito = 0;
  Nome = "PEFISA";
  TamanhoMaximoNossoNum = 10;
  TamanhoAgencia = 4;
  TamanhoConta = 12;
  TamanhoCarteira = 2;
  LayoutVersaoArquivo = 22;
  LayoutVersaoLote = 0;
  ModuloMultiplicadorInicial = 2;
  ModuloMultiplicadorFinal = 7;
  // The detail carries the assignor, e-mail and partial-payment block after position 400.
  LarguraDetalheNFe400 = 710;
}

std::string TRUDaBancoPefisa::GetLocalPagamento() { return "Pagavel em toda rede bancaria"; }

// Needs Modulo to have already summed the weighted digits. The digit is 11 minus the remainder: a
// sum of 57 leaves 2 and gives "9". Remainder 1 would give 10, which does not fit one position,
// hence the letter.
std::string TRUDaBancoPefisa::TextoDigitoFinal() {
  const int r = Modulo.SomaDigitos % 11;
  return r == 0 ? "0" : r == 1 ? "P" : std::to_string(11 - r);
}

void TRUDaBancoPefisa::EhObrigatorioAgenciaDV() {}

// Must come to the 25 positions of the barcode's free field: 12 for the assignor code, 10 for the
// number, 2 for the wallet and 1 that tells who issues the slip, 4 for the client and 3 otherwise.
std::string TRUDaBancoPefisa::DefineCampoLivreCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  return PadLeft(Digits(c.CodigoCedente), 12, '0') + PadLeft(t.NossoNumero(), 10, '0') +
         PadLeft(t.Carteira(), 2, '0') + (c.ResponEmissao == TRUDaResponEmissao::tbCliEmite ? "4" : "3");
}

std::string TRUDaBancoPefisa::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return "0" + t.Carteira() + t.NossoNumero() + " " + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoPefisa::MontarCampoCodigoCedente(TRUDaTitulo&) {
  return Cedente().Agencia() + "/" + Cedente().CodigoCedente;
}

// The letters are compared without regard to case, so "dm" gives "01". What is not in the table
// comes back unchanged, which lets a title that already holds the bank's code through.
std::string TRUDaBancoPefisa::DefineEspecieDoc(const TRUDaTitulo& t) {
  static const char* const kEspecies[][2] = {
      {"DM", "01"}, {"DS", "02"}, {"NP", "03"}, {"NS", "04"}, {"REC", "05"}, {"LC", "06"}, {"FC", "07"},
      {"CN", "08"}, {"CT", "09"}, {"CQ", "10"}, {"CS", "11"},  {"MS", "12"}, {"ND", "13"}, {"DD", "15"},
      {"CPS", "17"}, {"FT", "31"}, {"OUT", "99"}};
  for (const auto& e : kEspecies)
    if (SameText(t.EspecieDoc, e[0])) return e[1];
  return t.EspecieDoc;
}

rtl::Decimal TRUDaBancoPefisa::DefinePercentualMulta(const TRUDaTitulo& t) { return PercentualMultaSobreValor(t, 0); }

std::string TRUDaBancoPefisa::DefineTipoPagamento(TTipo_Pagamento v) {
  switch (v) {
    case TTipo_Pagamento::tpAceita_Qualquer_Valor: return "1";
    case TTipo_Pagamento::tpAceita_Valores_entre_Minimo_Maximo: return "2";
    case TTipo_Pagamento::tpNao_Aceita_Valor_Divergente: return "3";
    default: return "4";
  }
}

std::string TRUDaBancoPefisa::GerarRegistroHeader240(int) { throw ERUDaBoletoException("Não implementado CNAB240"); }

// --- CNAB 400 --------------------------------------------------------------------------

void TRUDaBancoPefisa::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  // Each call gives start, width, value and name. The starts run on without gaps, as in 95 + 6 =
  // 101 and 101 + 286 = 387, and the last field ends at 400; a change of width moves what follows.
  r(1, 11, "01REMESSA01", "Identificação")(12, 8, "COBRANCA", "Serviço")(20, 7, Replicate(' ', 7), "Brancos")
   (27, 12, PadLeft(c.CodigoCedente, 12, '0'), "Código do beneficiário")(39, 8, Replicate(' ', 8), "Brancos")
   (47, 30, PadRight(c.Nome, 30), "Nome")(77, 3, IntZero(Numero, 3), "Banco")(80, 15, Replicate(' ', 15), "Brancos")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data de gravação")(101, 286, Replicate(' ', 286), "Brancos")
   (387, 8, IntZero(numeroRemessa, 8), "Número da remessa")(395, 6, "000001", "Sequencial");
  // The record is appended while its sequence is fixed at 000001, so the list has to be empty when
  // this is called.
  remessa.push_back(registroFinal(r.Texto(400)));
}

std::string TRUDaBancoPefisa::MontaInstrucoesCNAB400(const TRUDaTitulo& t, int nRegistro) {
  // With no second message there is nothing for this record, which starts at Mensagem[1]; the
  // empty result tells the caller to add none.
  if (t.Mensagem.size() < 2) return {};
  auto linha = [&](std::size_t i) { return PadRight(i < t.Mensagem.size() ? t.Mensagem[i] : std::string(), 80); };
  TRegistroCNAB r("mensagens tipo 2", &t);
  r(1, 1, "2", "Identificação")(2, 80, linha(1), "Mensagem 2")(82, 80, linha(2), "Mensagem 3")
   (162, 80, linha(3), "Mensagem 4")(242, 80, linha(4), "Mensagem 5")(322, 44, Replicate(' ', 44), "Brancos")
   (366, 10, PadRight(t.SeuNumero, 10), "Seu número")(376, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")
   (382, 13, cents(t.ValorDocumento(), 13), "Valor")(395, 6, IntZero(nRegistro + 1, 6), "Sequencial");
  return r.Texto(400);
}

void TRUDaBancoPefisa::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  // Kind and number of the tax document are prepared once because the detail writes them twice, at
  // 2 to 17 and again at 401 to 416.
  const std::string inscricao = PadLeft(CodigoTipoInscricaoCedente(), 2, '0');
  const std::string documento = PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0');
  auto faixa = [](rtl::Decimal valor, rtl::Decimal percentual) {
    if (valor.raw() == 0) return Replicate(' ', 13);
    return valor.raw() > 0 ? cents(valor, 13) : cents(percentual, 13);
  };
  const bool minMax = ad.ValorMinPagamento.raw() != 0 && ad.ValorMaxPagamento.raw() != 0;
  TRegistroCNAB r("detalhe tipo 1", &t);
  // The number field is filled exactly by a zero, ten digits and the check digit. The sequence
  // stays at 395, as in a 400-character record, and the beneficiary, e-mail, further discounts and
  // partial payments follow from 401. Absent second and third discounts are blanks, while an
  // absent first discount date is zeros.
  r(1, 1, "1", "Identificação")(2, 2, inscricao, "Tipo de inscrição")(4, 14, documento, "CNPJ/CPF")
   (18, 12, PadRight(c.CodigoTransmissao, 12), "Código de transmissão")(30, 8, Replicate(' ', 8), "Brancos")
   (38, 25, PadRight(t.NumeroDocumento, 25), "Uso da empresa")
   (63, 12, PadRight("0" + t.NossoNumero() + CalcularDigitoVerificador(t), 12), "Nosso número")
   (75, 32, Replicate(' ', 32), "Brancos")(107, 2, PadLeft(t.Carteira(), 2, '0'), "Carteira")
   (109, 2, TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo), "Ocorrência")
   (111, 10, PadRight(t.SeuNumero, 10), "Seu número")(121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")
   (127, 13, cents(t.ValorDocumento(), 13), "Valor")(140, 8, Replicate(' ', 8), "Brancos")
   // A species outside the table is written as typed, in its two positions.
   (148, 2, PadRight(DefineEspecieDoc(t), 2), "Espécie")(150, 1, LetraAceiteAN(t), "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")
   (157, 4, InstrucoesProtestoBaixa(t), "Instruções")(161, 13, cents(t.ValorMoraJuros, 13), "Juros")
   (174, 6, dataDesde2000(t.DataDesconto), "Data do desconto")(180, 13, cents(t.ValorDesconto, 13), "Desconto")
   (193, 6, dataDesde2000(t.DataMulta), "Data da multa")(199, 7, Replicate(' ', 7), "Brancos")
   (206, 13, cents(t.ValorAbatimento, 13), "Abatimento")(219, 2, CodigoTipoPessoaSacado(t), "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome")
   (275, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (315, 12, PadRight(s.Bairro, 12), "Bairro")(327, 8, PadRight(Digits(s.CEP), 8), "CEP")
   (335, 15, PadRight(s.Cidade, 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")(352, 30, Replicate(' ', 30), "Brancos")
   (382, 1, t.PercentualMulta.isPositive() ? "2" : "0", "Código da multa")
   (383, 2, PadLeft(std::to_string(DefinePercentualMulta(t).scaled(0)), 2, '0'), "Multa")(385, 1, " ", "Branco")
   (386, 6, dataDesde2000(t.DataMoraJuros), "Data dos juros")
   (392, 2, NumeroSemCorte(t.DiasDeProtesto(), 2), "Dias de protesto")(394, 1, " ", "Branco")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial")
   (401, 2, inscricao, "Tipo de inscrição do beneficiário")(403, 14, documento, "CNPJ/CPF do beneficiário")
   (417, 40, PadRight(c.Nome, 40), "Nome do beneficiário")
   (457, 40, PadRight(c.Logradouro + " " + c.NumeroRes + " " + c.Complemento, 40), "Endereço do beneficiário")
   (497, 15, PadRight(c.Cidade, 15), "Cidade do beneficiário")(512, 2, PadRight(c.UF, 2), "UF do beneficiário")
   (514, 8, PadRight(Digits(c.CEP), 8), "CEP do beneficiário")(522, 120, PadRight(s.Email, 120), "E-mail do pagador")
   (642, 6, dataDesde2000(ad.DataDesconto2, ' '), "Data do desconto 2")
   (648, 13, ad.ValorDesconto2.isPositive() ? cents(ad.ValorDesconto2, 13) : Replicate(' ', 13), "Desconto 2")
   (661, 6, dataDesde2000(ad.DataDesconto3, ' '), "Data do desconto 3")
   (667, 13, ad.ValorDesconto3.isPositive() ? cents(ad.ValorDesconto3, 13) : Replicate(' ', 13), "Desconto 3")
   (680, 1, DefineTipoPagamento(ad.TipoPagamento), "Tipo de pagamento")
   (681, 1, !minMax ? " " : ad.PercentualMinPagamento.isPositive() ? "P" : "V", "Valor ou percentual")
   (682, 13, faixa(ad.ValorMinPagamento, ad.PercentualMinPagamento), "Mínimo")
   (695, 13, faixa(ad.ValorMaxPagamento, ad.PercentualMaxPagamento), "Máximo")(708, 1, " ", "Branco")
   (709, 2, ad.QtdePagamentoParcial != 0 ? PadLeft(std::to_string(ad.QtdePagamentoParcial), 2, '0') : "  ",
    "Pagamentos parciais");
  remessa.push_back(registroFinal(r.Texto(710)));
  // The detail must be in the list by now, as its size numbers the message record: with header and
  // one detail the size is 2 and the message gets 000003.
  const std::string tipo2 = MontaInstrucoesCNAB400(t, static_cast<int>(remessa.size()));
  if (!tipo2.empty()) remessa.push_back(registroFinal(tipo2));
}

// --- return ----------------------------------------------------------------------------

void TRUDaBancoPefisa::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // The default of -1 makes a blank or non-numeric bank field fail the comparison.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string codigo = Trim(Col(h, 39, 12));
  const std::string conta = Trim(Col(h, 27, 11));
  const std::string digito = Col(h, 38, 1);
  const std::string empresa = conta + digito;
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 109, 5), 0));
  if (StrToIntDef(Col(h, 95, 6), 0) > 0) b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  if (StrToIntDef(Col(h, 380, 6), 0) > 0) b.DataCreditoLanc = ParseDDMMYY(Col(h, 380, 6));
  const std::string_view segunda = retorno.size() > 1 ? retorno[1] : std::string_view();
  const bool cpf = Col(segunda, 2, 2) == "11";
  // Both documents share positions 4 to 17. A CPF has 11 digits aligned to the right, so it starts
  // at 7; a CNPJ takes all 14.
  const std::string documento = cpf ? Col(segunda, 7, 11) : Col(segunda, 4, 14);
  // Unless the assignor is to be taken from the file, the account with its digit must equal both
  // the transmission code and the assignor's own account.
  if (!b.LeCedenteRetorno && (empresa != c.CodigoTransmissao || empresa != c.Conta() + c.ContaDigito))
    throw ERUDaBoletoException("Código da Empresa do arquivo inválido");
  c.TipoInscricao = cpf ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
  if (b.LeCedenteRetorno) {
    try {
      c.SetCNPJCPF(documento);
    } catch (const ERUDaBoletoException&) {
      // a document the assignor refuses is ignored
    }
    c.CodigoCedente = codigo;
    c.Nome.clear();
    c.SetAgencia("");
    c.AgenciaDigito.clear();
    c.SetConta(conta);
    c.ContaDigito = digito;
    c.CodigoTransmissao = empresa;
  }
}

void TRUDaBancoPefisa::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 38, 25);
  t.NumeroDocumento = Col(l, 117, 10);
  // A blank occurrence counts as 0, which has no row in the table and becomes
  // toRetornoOutrasOcorrencias.
  const std::string oc = Trim(Col(l, 109, 2)).empty() ? "00" : Col(l, 109, 2);
  const int ocorrencia = static_cast<int>(StrToIntDef(oc, 0));
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(ocorrencia);
  // For 19 the reason positions are not read: one letter at 295 says whether the order was
  // accepted, and whatever is not "A" is described as discarded.
  if (ocorrencia == 19) {
    const std::string aceite = Col(l, 295, 1);
    t.MotivoRejeicaoComando.push_back(aceite);
    t.DescricaoMotivoRejeicaoComando.push_back(aceite == "A" ? "A - Aceito" : "D - Desprezado");
  } else {
    for (std::size_t k = 0; k < 5; ++k) {
      const std::string campo = Col(l, 319 + 2 * k, 2);
      const std::string m = Trim(campo).empty() ? "00" : campo;
      // A reason has to be numeric here; a letter stops the reading with an error that names the
      // position, such as 323 for the third code.
      if (!IsInteger(m)) throw ERUDaBoletoException("Motivo inválido na posição " + std::to_string(319 + 2 * k) + ": \"" + m + "\"");
      const int n = static_cast<int>(StrToInt(m));
      if (k == 0) {
        // For these occurrences a first code of 00 is a reason like the others and is looked up.
        // Elsewhere 00 in first place is recorded as "Sem Motivo": occurrence 3 with zeros gets
        // that text, occurrence 6 goes to the description lookup.
        const bool sempre = ocorrencia == 2 || ocorrencia == 6 || ocorrencia == 9 || ocorrencia == 10 ||
                            ocorrencia == 15 || ocorrencia == 17;
        if (!sempre && n == 0) {
          t.MotivoRejeicaoComando.push_back("00");
          t.DescricaoMotivoRejeicaoComando.push_back("Sem Motivo");
          continue;
        }
      } else if (n == 0) {
        continue;
      }
      // Code and text are added together so that the two lists stay matched by index.
      t.MotivoRejeicaoComando.push_back(m);
      t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, n));
    }
  }
  if (StrToIntDef(Col(l, 111, 6), 0) > 0) t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  if (StrToIntDef(Col(l, 147, 6), 0) > 0) t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  // Has to follow the line above, which reads the amount received.
  t.ValorPago = t.ValorRecebido;
  t.SetNossoNumero(DefineNossoNumeroRetorno(l));
  t.SetCarteira(Col(l, static_cast<std::size_t>(PosicaoCarteiraArquivo()), 3));
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
  t.Liquidacao.Banco = static_cast<int>(StrToIntDef(Col(l, 166, 3), -1));
  t.Liquidacao.Agencia = Col(l, 169, 4);
  t.Liquidacao.Origem.clear();
  if (StrToIntDef(Col(l, 296, 6), 0) > 0) t.DataCredito = ParseDDMMYY(Col(l, 296, 6));
}

}  // namespace boleto
