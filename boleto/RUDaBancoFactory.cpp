// The bank layout class of each collection type. A bank layout is added by writing
// its class in banks/ and naming it here.
#include "boleto/RUDaBanco.h"
#include "boleto/banks/RUDaBancoBradesco.h"
#include "boleto/banks/RUDaBancoBrasil.h"
#include "boleto/banks/RUDaBancoItau.h"
#include "boleto/banks/RUDaBancoSantander.h"
#include "boleto/banks/RUDaBancoSicredi.h"
#include "boleto/banks/RUDaBanrisul.h"
#include "boleto/banks/RUDaBancoBanestes.h"
#include "boleto/banks/RUDaBancoMercantil.h"
#include "boleto/banks/RUDaBancoAmazonia.h"
#include "boleto/banks/RUDaCaixaEconomica.h"
#include "boleto/banks/RUDaBancoAthenaBradesco.h"
#include "boleto/banks/RUDaBancoC6.h"
#include "boleto/banks/RUDaBancoCitiBank.h"
#include "boleto/banks/RUDaBancoDaycoval.h"
#include "boleto/banks/RUDaBancoInter.h"
#include "boleto/banks/RUDaBancoOriginal.h"
#include "boleto/banks/RUDaBancoVotorantim.h"
#include "boleto/banks/RUDaBancoPefisa.h"
#include "boleto/banks/RUDaBancoFibra.h"
#include "boleto/banks/RUDaBancoBradescoMoneyPlus.h"
#include "boleto/banks/RUDaBancoIndustrialBrasil.h"
#include "boleto/banks/RUDaBancoBS2.h"
#include "boleto/banks/RUDaBancoSofisaItau.h"
#include "boleto/banks/RUDaBancoPenseBank.h"
#include "boleto/banks/RUDaBancoQITechSCD.h"
#include "boleto/banks/RUDaUniprime.h"
#include "boleto/banks/RUDaBancoBic.h"
#include "boleto/banks/RUDaBancoHSBC.h"
#include "boleto/banks/RUDaBancoNordeste.h"
#include "boleto/banks/RUDaBancoBRB.h"
#include "boleto/banks/RUDaBancoBradescoSICOOB.h"
#include "boleto/banks/RUDaBancoBanese.h"
#include "boleto/banks/RUDaBancoBancoob.h"
#include "boleto/banks/RUDaBancoBrasilSicoob.h"
#include "boleto/banks/RUDaBancoCaixaSICOB.h"
#include "boleto/banks/RUDaBancoCecred.h"
#include "boleto/banks/RUDaBancoSafra.h"
#include "boleto/banks/RUDaBancoSafraBradesco.h"
#include "boleto/banks/RUDaBancoUnicredRS.h"
#include "boleto/banks/RUDaBancoUnicredSC.h"
#include "boleto/banks/RUDaBancoUnicredES.h"
#include "boleto/banks/RUDaBancoCredisis.h"
#include "boleto/banks/RUDaBancoABCBrasil.h"
#include "boleto/banks/RUDaBancoPine.h"
#include "boleto/banks/RUDaBancoPineBradesco.h"
#include "boleto/banks/RUDaUniprimeNortePR.h"
#include "boleto/banks/RUDaBancoCresol.h"
#include "boleto/banks/RUDaBancoRendimento.h"
#include "boleto/banks/RUDaBancoSofisaSantander.h"
#include "boleto/banks/RUDaBancoBTGPactual.h"
#include "boleto/banks/RUDaBancoAlfa.h"

namespace boleto {

namespace {

// The layout of no bank, or of a collection type the factory does not know: it answers
// with the base behaviour, and it has no remittance, so neither kind is ever written as a
// file of a header and a trailer taken for a remittance.
class TRUDaBancoSemLayout : public TRUDaBancoClass {
 public:
  using TRUDaBancoClass::TRUDaBancoClass;
  // This override and the one below replace both per-title record makers, so neither CNAB width
  // can be written for a bank without a layout. A throw made while a remittance is being built
  // passes through MontarRemessa into the catch block of GerarRemessa, which removes the temporary
  // file and rethrows.
  void GerarRegistroTransacao400(TRUDaTitulo&, TStringList&) override {
    throw ERUDaBoletoException("CNAB 400 não implementado para esse Banco!");
  }
  // The 240 form hands its record back as a string instead of adding it to a list. Throwing
  // matters here, since an empty string returned in its place would say nothing about the cause
  // and would only be refused later for its width.
  std::string GerarRegistroTransacao240(TRUDaTitulo&) override {
    throw ERUDaBoletoException("CNAB 240 não implementado para esse Banco!");
  }
};

}  // namespace

// Makes a new layout object on each call and gives the caller sole ownership of it, while the bank
// is only passed by reference to the constructor. The result is not null for any value of tipo,
// because the default branch builds TRUDaBancoSemLayout, so an unknown type shows itself when a
// remittance record is asked for and not here.
std::unique_ptr<TRUDaBancoClass> CriarBancoClass(TRUDaTipoCobranca tipo, TRUDaBanco& owner) {
  using T = TRUDaTipoCobranca;
  // Each branch returns, so the order of the cases has no effect. Because there is a default, a
  // compiler will usually not warn about an enumerator that has no case: a new collection type
  // left out of this list compiles and quietly gets the layout without remittance.
  switch (tipo) {
    // Three collection types share one layout class. GetTipoCobranca answers only the first of
    // them, for bank number 1, so the other two have to be chosen by the caller and are not
    // reached by reading a return file of another bank.
    case T::cobBancoDoBrasil:
    case T::cobBancoDoBrasilAPI:
    case T::cobBancoDoBrasilWS:
      return std::make_unique<TRUDaBancoBrasil>(owner);
    case T::cobBradesco:
      return std::make_unique<TRUDaBancoBradesco>(owner);
    case T::cobItau:
      return std::make_unique<TRUDaBancoItau>(owner);
    case T::cobSantander:
      return std::make_unique<TRUDaBancoSantander>(owner);
    // Bank number 104 leads here through GetTipoCobranca. The SICOB variant further down has a
    // class of its own and is not among the answers of that function.
    case T::cobCaixaEconomica:
      return std::make_unique<TRUDaCaixaEconomica>(owner);
    case T::cobSicred:
      return std::make_unique<TRUDaBancoSicredi>(owner);
    case T::cobBanrisul:
      return std::make_unique<TRUDaBanrisul>(owner);
    case T::cobBanestes:
      return std::make_unique<TRUDaBancoBanestes>(owner);
    case T::cobBancoMercantil:
      return std::make_unique<TRUDaBancoMercantil>(owner);
    case T::cobBancoDaAmazonia:
      return std::make_unique<TRUDaBancoAmazonia>(owner);
    case T::cobPenseBankAPI:
      return std::make_unique<TRUDaBancoPenseBank>(owner);
    case T::cobBancoAthenaBradesco:
      return std::make_unique<TRUDaBancoAthenaBradesco>(owner);
    case T::cobBancoQITechSCD:
      return std::make_unique<TRUDaBancoQITechSCD>(owner);
    case T::cobCitiBank:
      return std::make_unique<TRUDaBancoCitiBank>(owner);
    case T::cobBancoC6:
      return std::make_unique<TRUDaBancoC6>(owner);
    case T::cobDaycoval:
      return std::make_unique<TRUDaBancoDaycoval>(owner);
    // GetTipoCobranca gives this type for bank number 77, the same number for which MontarRemessa
    // sets NumeroArquivo and clears NomeArqRemessa before the layout runs.
    case T::cobBancoInter:
      return std::make_unique<TRUDaBancoInter>(owner);
    case T::cobBS2:
      return std::make_unique<TRUDaBancoBS2>(owner);
    case T::cobBancoOriginal:
      return std::make_unique<TRUDaBancoOriginal>(owner);
    case T::cobBancoIndustrialBrasil:
      return std::make_unique<TRUDaBancoIndustrialBrasil>(owner);
    case T::cobBancoVotorantim:
      return std::make_unique<TRUDaBancoVotorantim>(owner);
    case T::cobBancoPefisa:
      return std::make_unique<TRUDaBancoPefisa>(owner);
    case T::cobBancoFibra:
      return std::make_unique<TRUDaBancoFibra>(owner);
    case T::cobMoneyPlus:
      return std::make_unique<TRUDaBancoBradescoMoneyPlus>(owner);
    case T::cobBancoSofisaItau:
      return std::make_unique<TRUDaBancoSofisaItau>(owner);
    // Two separate types with separate classes: this one belongs to bank number 99 in
    // GetTipoCobranca, and cobUniprimeNortePR below to number 84.
    case T::cobUniprime:
      return std::make_unique<TRUDaUniprime>(owner);
    case T::cobBicBanco:
      return std::make_unique<TRUDaBancoBic>(owner);
    case T::cobHSBC:
      return std::make_unique<TRUDaBancoHSBC>(owner);
    case T::cobBancoDoNordeste:
      return std::make_unique<TRUDaBancoNordeste>(owner);
    case T::cobBRB:
      return std::make_unique<TRUDaBancoBRB>(owner);
    // A layout that is reached only by choosing its type, since GetTipoCobranca maps number 237 to
    // cobBradesco and number 756 to cobBancoob.
    case T::cobBradescoSICOOB:
      return std::make_unique<TRUDaBancoBradescoSICOOB>(owner);
    case T::cobBanese:
      return std::make_unique<TRUDaBancoBanese>(owner);
    case T::cobBancoob:
      return std::make_unique<TRUDaBancoob>(owner);
    case T::cobBancoDoBrasilSICOOB:
      return std::make_unique<TRUDaBancoBrasilSICOOB>(owner);
    case T::cobCaixaSicob:
      return std::make_unique<TRUDaCaixaEconomicaSICOB>(owner);
    case T::cobBancoCECRED:
      return std::make_unique<TRUDaBancoCecred>(owner);
    case T::cobBancoSafra:
      return std::make_unique<TRUDaBancoSafra>(owner);
    case T::cobSafraBradesco:
      return std::make_unique<TRUDaBancoSafraBradesco>(owner);
    // Of the three Unicred types GetTipoCobranca knows two, RS for number 91 and ES for number
    // 136. SC must be set by the caller.
    case T::cobUnicredRS:
      return std::make_unique<TRUDaBancoUnicredRS>(owner);
    case T::cobUnicredSC:
      return std::make_unique<TRUDaBancoUnicredSC>(owner);
    case T::cobUnicredES:
      return std::make_unique<TRUDaBancoUnicredES>(owner);
    case T::cobCrediSIS:
      return std::make_unique<TRUDaBancoCredisis>(owner);
    case T::cobBancoABCBrasil:
      return std::make_unique<TRUDaBancoABCBrasil>(owner);
    case T::cobBancoPine:
      return std::make_unique<TRUDaBancoPine>(owner);
    // Shares bank number 643 with cobBancoPine. The number alone cannot tell them apart, so
    // GetTipoCobranca looks at the wallet: 9 gives this type, another number gives cobBancoPine.
    case T::cobBancoPineBradesco:
      return std::make_unique<TRUDaBancoPineBradesco>(owner);
    case T::cobUniprimeNortePR:
      return std::make_unique<TRUDaUniprimeNortePR>(owner);
    // Bank number 133 gives cobBancoCresol, the case after this one, so the SCRS layout is used
    // only when its type is set explicitly.
    case T::cobBancoCresolSCRS:
      return std::make_unique<TRUDaBancoCresolSCRS>(owner);
    case T::cobBancoCresol:
      return std::make_unique<TRUDaBancoCresol>(owner);
    case T::cobBancoRendimento:
      return std::make_unique<TRUDaBancoRendimento>(owner);
    // The counterpart of cobBancoSofisaItau above, under the same bank number 637. Wallet 109
    // selects the Itau layout and another wallet number selects this one.
    case T::cobBancoSofisaSantander:
      return std::make_unique<TRUDaBancoSofisaSantander>(owner);
    case T::cobBTGPactual:
      return std::make_unique<TRUDaBancoBTGPactual>(owner);
    case T::cobBancoAlfa:
      return std::make_unique<TRUDaBancoAlfa>(owner);
    // cobNenhum is named beside the default to show that having no bank is an expected state, not
    // an oversight. Both get an object that can be asked for base behaviour without a null check.
    case T::cobNenhum:
    default:
      return std::make_unique<TRUDaBancoSemLayout>(owner);
  }
}

}  // namespace boleto
